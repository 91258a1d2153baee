// A fresh Lua state per test, with helpers to run snippets; every test ends
// with the Lua stack as it began.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "luabind/State.h"

namespace luabind_test {

inline std::filesystem::path ContentLua() {
    const char* root = std::getenv("ORV_SOURCE_DIR");
    return std::filesystem::absolute(std::filesystem::path(root ? root : ".") / "content" / "lua");
}

class LuaFixture : public ::testing::Test {
protected:
    void SetUp() override {
        state = std::make_unique<luabind::State>();
        guard = std::make_unique<luabind::StackGuard>(state->L());
    }
    void TearDown() override {
        if (state->IsOpen()) {
            EXPECT_TRUE(guard->Balanced()) << "stack changed by " << guard->Delta();
        }
        guard.reset();
        state.reset();
    }

    // Runs a chunk and returns its first result.
    luabind::Value Eval(const std::string& code) {
        auto results = state->DoString(code);
        return results.empty() ? luabind::Value() : results.front();
    }
    std::string EvalString(const std::string& code) { return Eval(code).As<std::string>(); }
    double EvalNumber(const std::string& code) { return Eval(code).AsNumber(); }
    bool EvalBool(const std::string& code) { return Eval(code).AsBool(); }
    // The error message a chunk raises ("" when it runs through).
    std::string ErrorOf(const std::string& code) {
        try {
            state->DoString(code);
        } catch (const luabind::LuaError& e) {
            return e.message();
        }
        return "";
    }

    std::unique_ptr<luabind::State> state;
    std::unique_ptr<luabind::StackGuard> guard;
};

}  // namespace luabind_test
