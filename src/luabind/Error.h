// Errors of the binding layer. Every failure that reaches native code is a
// luabind::Error; an error raised in Lua is a LuaError with the Lua message
// and the traceback taken where it was raised.
#pragma once

#include <stdexcept>
#include <string>

namespace luabind {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

class LuaError : public Error {
public:
    LuaError(std::string message, std::string traceback)
        : Error(traceback.empty() ? message : message + "\n" + traceback),
          message_(std::move(message)),
          traceback_(std::move(traceback)) {}

    // The error value as text, without the traceback.
    const std::string& message() const { return message_; }
    // "stack traceback:\n\t..." as Lua prints it; empty for errors raised
    // before any Lua code ran (syntax errors).
    const std::string& traceback() const { return traceback_; }

private:
    std::string message_;
    std::string traceback_;
};

// A script name that matches no file, or that the loader refuses.
class ScriptError : public Error {
public:
    using Error::Error;
};

// A handle or call used after its Lua state was closed.
class StateClosedError : public Error {
public:
    using Error::Error;
};

}  // namespace luabind
