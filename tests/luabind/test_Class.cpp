/*
 * Binds small native types to a Lua state and runs snippets against them, checking what scripts
 * can call, read and write, which errors they get and who owns an object. ClassTest registers an
 * enumeration, Node, its subclass Sprite and Counter, then publishes two native objects as
 * globals, so a test can compare the Lua side with the C++ side. The last part gives Dial twenty
 * methods of one signature and two lambdas, and checks in several states that each name reaches
 * its own function.
 */
#include "luabind/Class.h"

#include "LuaFixture.h"

namespace {

using luabind_test::LuaFixture;

// The gap before 7 makes sure that scripts see the value of an enumerator and not its position.
enum class EKind { None = 0, Body = 1, Weapon = 7 };

// Stands in for an engine object: native code owns and destroys it, and its
// `alive` token tells the binder when it is gone.
struct Node {
    explicit Node(std::string n) : name(std::move(n)) {}
    // A virtual destructor makes Node polymorphic, so the real type can be found behind a Node
    // pointer. The fixture pushes a Sprite that way.
    virtual ~Node() = default;
    std::string Describe() const { return "node " + name; }
    const std::string& Name() const { return name; }
    // Drops just the token. The node's memory and fields stay, so a test can go on using the C++
    // object after Lua has lost it.
    void Destroy() { alive.reset(); }

    std::string name;
    int hits = 0;
    EKind kind = EKind::None;
    // The number held is not used; the lifetime counts. Weak pointers to it expire when Destroy
    // resets this one.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

struct Sprite : Node {
    using Node::Node;
    void SetSize(int w, int h) {
        width = w;
        height = h;
    }
    int Area() const { return width * height; }
    int width = 0, height = 0;
};

// Lua-owned values; counts its instances to show __gc runs destructors.
struct Counter {
    static inline int live = 0;
    Counter() { ++live; }
    explicit Counter(int start) : value(start) { ++live; }
    // Copies must count as well, or the destructor of a copy would lower live without a matching
    // rise.
    Counter(const Counter& o) : value(o.value) { ++live; }
    ~Counter() { --live; }
    int value = 0;
    void Throw() const { throw std::runtime_error("counter refused"); }
    int Bump(int by) { return value += by; }
};

// The bare name Pick would not say which overload is meant, so SetUp wraps each call in a lambda.
std::string Pick(int) { return "int"; }
std::string Pick(const std::string&) { return "string"; }

class ClassTest : public LuaFixture {
protected:
    void SetUp() override {
        // The base makes the state and starts its stack guard, so the registrations below must
        // also leave the Lua stack balanced.
        LuaFixture::SetUp();
        state->Enum<EKind>("EKind").Value("None", EKind::None).Value("Body", EKind::Body).Value("Weapon", EKind::Weapon);
        state->Class<Node>("Node")
            .Destroyable([](Node* n) { return std::weak_ptr<void>(n->alive); })
            .Method("Describe", &Node::Describe)
            .ReadOnly("name", &Node::Name)
            .Field("hits", &Node::hits)
            .Field("kind", &Node::kind);
        // Lists just what Sprite adds; Describe, name, hits and kind come through Inherits.
        // Sprites made by scripts are held by shared_ptr, while the fixture's own sprite is a
        // plain member.
        state->Class<Sprite>("Sprite")
            .Inherits<Node>()
            .Factory([](std::string name) { return std::make_shared<Sprite>(std::move(name)); })
            .Method("SetSize", &Sprite::SetSize)
            .ReadOnly("area", &Sprite::Area);
        // The address of limit and those of the two globals below point into the fixture, which
        // outlives the state because TearDown closes it first. Throw and Bump use the form that
        // takes the method as a template argument.
        state->Class<Counter>("Counter")
            .Constructor<>()
            .Constructor<int>()
            .Field("value", &Counter::value)
            .Method<&Counter::Throw>("Throw")
            .Method<&Counter::Bump>("Bump")
            .Static("Pick", [](int n) { return Pick(n); })
            .Static("Pick", [](const std::string& s) { return Pick(s); })
            .Static("Pick", [](int, int) { return std::string("two numbers"); })
            .Static("Pick", [](const Sprite&) { return std::string("sprite"); })
            .Static("Pick", [](const Node&) { return std::string("node"); })
            .Static("Sum", [](const Node& a, const Node& b) { return a.hits + b.hits; })
            .StaticVariable("limit", &limit)
            .StaticReadOnly("live", [] { return Counter::live; })
            .Constant("MAX", 99);
        state->SetGlobal("node", &node);
        state->SetGlobal("sprite", static_cast<Node*>(&sprite));  // pushed as its base first
    }
    Node node{"n1"};
    Sprite sprite{"s1"};
    int limit = 5;
};

TEST_F(ClassTest, OverloadsChosenByCountAndLuaTypes) {
    // A sprite fits both the Sprite and the Node overload, and the one for its own class must win.
    const std::pair<const char*, const char*> cases[] = {
        {"return Counter.Pick(1)", "int"},
        {"return Counter.Pick('a')", "string"},
        {"return Counter.Pick(1, 2)", "two numbers"},
        {"return Counter.Pick(sprite)", "sprite"},
        {"return Counter.Pick(node)", "node"},
    };
    for (auto [code, expected] : cases) EXPECT_EQ(EvalString(code), expected) << code;
    EXPECT_NE(ErrorOf("Counter.Pick(true)").find("no overload of 'Counter.Pick' takes (boolean)"), std::string::npos)
        << ErrorOf("Counter.Pick(true)");
    // Calling the class and calling New both construct: 3 + 0 + 4 = 7.
    EXPECT_EQ(EvalNumber("return Counter(3).value + Counter.New().value + Counter.New(4).value"), 7);
}

TEST_F(ClassTest, ArgumentErrorsNameFunctionAndTypes) {
    EXPECT_NE(ErrorOf("Counter.Sum(node, 1)").find("bad argument #2 to 'Counter.Sum' (Node expected, got number)"),
              std::string::npos)
        << ErrorOf("Counter.Sum(node, 1)");
    // A reference parameter cannot take nil, so this is an argument error too.
    EXPECT_NE(ErrorOf("Counter.Sum(node, nil)").find("bad argument #2"), std::string::npos);
    EXPECT_NE(ErrorOf("sprite:SetSize('x', 2)").find("number expected, got string"), std::string::npos);
    // SetSize belongs to Sprite, so the lookup on a Node gives nil and Lua itself refuses the
    // call.
    EXPECT_NE(ErrorOf("node:SetSize(1, 2)").find("attempt to call method 'SetSize'"), std::string::npos);
}

TEST_F(ClassTest, PropertiesReadWriteAndReadOnly) {
    state->DoString("node.hits = node.hits + 3");
    EXPECT_EQ(node.hits, 3);
    EXPECT_EQ(EvalString("return node.name"), "n1");
    EXPECT_NE(ErrorOf("node.name = 'x'").find("property 'name' of Node is read-only"), std::string::npos);
    // Writing an unknown name raises an error, while reading one gives nil, as the next check
    // shows.
    EXPECT_NE(ErrorOf("node.nothing = 1").find("Node has no property 'nothing'"), std::string::npos);
    EXPECT_TRUE(Eval("return node.nothing").IsNil());
    EXPECT_EQ(node.name, "n1");
}

TEST_F(ClassTest, StaticMembers) {
    EXPECT_EQ(EvalNumber("return Counter.MAX"), 99);
    state->DoString("Counter.limit = Counter.limit * 2");
    EXPECT_EQ(limit, 10);
    EXPECT_NE(ErrorOf("Counter.live = 1").find("property 'live' of Counter is read-only"), std::string::npos);
    // The class table accepts new functions from scripts although its read-only members are
    // protected.
    state->DoString("function Counter.Extra() return 'added by script' end");
    EXPECT_EQ(EvalString("return Counter.Extra()"), "added by script");
}

TEST_F(ClassTest, SubclassAnswersItsBasesMembers) {
    state->DoString("sprite:SetSize(3, 4) sprite.hits = 2");
    EXPECT_EQ(sprite.Area(), 12);
    EXPECT_EQ(sprite.hits, 2);
    EXPECT_EQ(EvalString("return sprite:Describe() .. ' ' .. sprite.name .. ' ' .. sprite.area"), "node s1 s1 12");
    EXPECT_NE(ErrorOf("sprite.name = 'x'").find("read-only"), std::string::npos);
    // A Sprite is accepted where a Node is asked for: 2 hits on the sprite plus 0 on the node.
    EXPECT_EQ(EvalNumber("return Counter.Sum(sprite, node)"), 2);
    // Scripts made ones are shared with native code.
    auto made = state->DoString("local s = Sprite.New('made') s:SetSize(2, 2) return s")[0].As<std::shared_ptr<Sprite>>();
    // The script's local is out of scope by now; the shared_ptr keeps the sprite alive.
    EXPECT_EQ(made->name, "made");
    EXPECT_EQ(made->Area(), 4);
}

TEST_F(ClassTest, EnumerationsAreNumbers) {
    EXPECT_EQ(EvalNumber("return EKind.Weapon"), 7);
    state->DoString("node.kind = EKind.Body");
    EXPECT_EQ(node.kind, EKind::Body);
    EXPECT_EQ(EvalNumber("return node.kind"), 1);
    EXPECT_TRUE(EvalBool("return type(node.kind) == 'number' and node.kind == EKind.Body"));
    EXPECT_NE(ErrorOf("EKind.Other = 3").find("enumeration EKind is read-only"), std::string::npos);
}

TEST_F(ClassTest, SameObjectIsSameUserdata) {
    state->SetGlobal("again", &node);
    state->SetGlobal("asSprite", &sprite);
    // rawequal skips any __eq handler, so it proves one userdata and not merely two that compare
    // equal.
    EXPECT_TRUE(EvalBool("return rawequal(node, again) and node == again"));
    EXPECT_TRUE(EvalBool("return rawequal(sprite, asSprite)"));
    // Pushed through a Node pointer, it still answers as a Sprite.
    EXPECT_EQ(EvalNumber("sprite:SetSize(1, 5) return sprite.area"), 5);
    EXPECT_FALSE(EvalBool("return node == sprite"));
    // Table keys also go by raw identity, so a second userdata for the node would miss the entry.
    EXPECT_TRUE(EvalBool("local t = {} t[node] = 1 return t[again] == 1"));
}

TEST_F(ClassTest, DestroyedObjectsReadAsDestroyed) {
    state->DoString("kept = node");
    EXPECT_FALSE(EvalBool("return IsNull(kept)"));
    // The object is still in memory, so the expired token is the one sign Lua can go by.
    node.Destroy();
    EXPECT_TRUE(EvalBool("return IsNull(kept) and luabind.IsNull(kept) and IsNull(nil)"));
    EXPECT_NE(ErrorOf("return kept:Describe()").find("attempt to use a destroyed Node"), std::string::npos);
    EXPECT_NE(ErrorOf("return kept.name").find("destroyed Node"), std::string::npos);
    // On a live node an unknown name reads as nil; on a destroyed one it raises an error.
    EXPECT_NE(ErrorOf("return kept.unknown").find("destroyed Node"), std::string::npos);
    EXPECT_NE(ErrorOf("kept.hits = 1").find("destroyed Node"), std::string::npos);
    EXPECT_NE(ErrorOf("Counter.Sum(kept, node)").find("destroyed Node"), std::string::npos);
    // tostring still works on a destroyed object, so a script can print it.
    EXPECT_EQ(EvalString("return tostring(kept)"), "Node: destroyed");

    // A new native object at the same address gets a fresh userdata; the old
    // one stays destroyed and is not equal to it.
    node.alive = std::make_shared<int>(0);
    // The address is the same as before and only the token is new, so an address alone must not
    // decide which userdata is used.
    state->SetGlobal("fresh", &node);
    EXPECT_TRUE(EvalBool("return not IsNull(fresh) and IsNull(kept) and fresh ~= kept"));
    EXPECT_EQ(EvalString("return fresh:Describe()"), "node n1");
}

TEST_F(ClassTest, NativeExceptionsBecomeCatchableLuaErrors) {
    EXPECT_EQ(EvalString(R"(
        local ok, err = pcall(function() Counter.New():Throw() end)
        return tostring(ok) .. '|' .. err)"),
              "false|(native):2: counter refused");
    // The compile-time form checks and reports like the general one.
    EXPECT_EQ(EvalNumber("local c = Counter(1) c:Bump(2) return c:Bump(3)"), 6);
    // The colon passes the object as argument 1, which makes 'x' argument 2.
    EXPECT_NE(ErrorOf("Counter(1):Bump('x')").find("bad argument #2 to 'Counter.Bump' (number expected, got string)"),
              std::string::npos);
    // The error also reaches native callers through a failed call.
    EXPECT_THROW(state->DoString("Counter.New():Throw()"), luabind::LuaError);
}

TEST_F(ClassTest, LuaOwnedObjectsAreDestroyedByTheCollector) {
    const int before = Counter::live;
    // The list is local to the chunk, so its ten counters are unreachable once the chunk ends.
    state->DoString("local list = {} for i = 1, 10 do list[i] = Counter.New(i) end");
    state->FullGC();
    EXPECT_EQ(Counter::live, before);
    // A global keeps this counter reachable, so it outlives the collection below.
    state->DoString("keep = Counter.New(1)");
    state->FullGC();
    EXPECT_EQ(Counter::live, before + 1);
    // Closing destroys even what is still reachable. TearDown checks the stack of an open state,
    // so it skips that check here.
    state->Close();
    EXPECT_EQ(Counter::live, before);
}

TEST_F(ClassTest, UnregisteredTypesAreReportedNotCrashed) {
    struct Unknown {};
    Unknown u;
    // The error goes straight to the native caller, and TearDown confirms that the failed push
    // left nothing on the stack.
    EXPECT_THROW(state->SetGlobal("u", &u), luabind::Error);
}

}  // namespace

namespace {

// Many methods of one member-pointer type: more than the direct functions
// kept per type, so later ones take the upvalue form.
struct Dial {
    int value = 0;
// The stored number names both the method and its argument: Set3(7) leaves 703.
#define DIAL_SETTER(n) \
    void Set##n(int v) { value = v * 100 + n; }
    DIAL_SETTER(0) DIAL_SETTER(1) DIAL_SETTER(2) DIAL_SETTER(3) DIAL_SETTER(4) DIAL_SETTER(5) DIAL_SETTER(6)
    DIAL_SETTER(7) DIAL_SETTER(8) DIAL_SETTER(9) DIAL_SETTER(10) DIAL_SETTER(11) DIAL_SETTER(12)
    DIAL_SETTER(13) DIAL_SETTER(14) DIAL_SETTER(15) DIAL_SETTER(16) DIAL_SETTER(17) DIAL_SETTER(18)
    DIAL_SETTER(19)
#undef DIAL_SETTER
};

void BindDial(luabind::State& lua) {
    using Setter = void (Dial::*)(int);
    // All twenty have the same type, so just the pointer's value tells them apart. The order must
    // match the index used for the name.
    const Setter setters[] = {&Dial::Set0,  &Dial::Set1,  &Dial::Set2,  &Dial::Set3,  &Dial::Set4,
                              &Dial::Set5,  &Dial::Set6,  &Dial::Set7,  &Dial::Set8,  &Dial::Set9,
                              &Dial::Set10, &Dial::Set11, &Dial::Set12, &Dial::Set13, &Dial::Set14,
                              &Dial::Set15, &Dial::Set16, &Dial::Set17, &Dial::Set18, &Dial::Set19};
    auto cls = lua.Class<Dial>("Dial");
    for (int i = 0; i < 20; ++i) cls.Method("Set" + std::to_string(i), setters[i]);
    // A lambda capturing nothing, and one capturing a value.
    cls.Method("Twice", [](Dial& d, int v) { d.value = 2 * v; });
    const int offset = 5;
    // The lambda holds its own copy of offset, as the local is gone when a script calls it.
    cls.Method("Offset", [offset](Dial& d, int v) { d.value = v + offset; });
}

// Each bound function runs its own callable, whichever way it finds it, in
// states open side by side and in states made after others closed.
TEST(ClassDirectFunctions, EveryMethodRunsItsOwnCallable) {
    // Runs every bound name on one dial in one state. The dial is pushed as a raw pointer, so it
    // must outlive that state.
    auto check = [](luabind::State& lua, Dial& dial) {
        luabind::Stack<Dial*>::Push(lua.L(), &dial);
        lua_setglobal(lua.L(), "dial");
        for (int i = 0; i < 20; ++i) {
            lua.DoString("dial:Set" + std::to_string(i) + "(7)");
            // A mixed-up binding would show in the last two digits: Set12(7) must give 712.
            EXPECT_EQ(dial.value, 700 + i) << "Set" << i;
        }
        lua.DoString("dial:Twice(21)");
        EXPECT_EQ(dial.value, 42);
        lua.DoString("dial:Offset(1)");
        EXPECT_EQ(dial.value, 6);
        // Errors still name the function and the argument.
        try {
            lua.DoString("dial:Set19('x')");
            // Reached when the call raised nothing; without it a missing error would pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const luabind::LuaError& e) {
            EXPECT_NE(e.message().find("Dial.Set19"), std::string::npos) << e.message();
        }
        try {
            // The dot passes nil as the dial itself, so the error concerns the object and not the
            // number.
            lua.DoString("dial.Twice(nil, 1)");
            ADD_FAILURE() << "no error";
        } catch (const luabind::LuaError& e) {
            EXPECT_NE(e.message().find("Dial.Twice"), std::string::npos) << e.message();
        }
    };
    // Declared ahead of the states, so they are destroyed after them.
    Dial a, b;
    {
        // Both states are bound before either is checked, which would reveal the second
        // registration disturbing the first.
        luabind::State first, second;
        BindDial(first);
        BindDial(second);
        check(first, a);
        check(second, b);
    }
    // Each round closes its state before the next one opens, so the binding is repeated after
    // earlier states have gone.
    for (int round = 0; round < 3; ++round) {
        luabind::State again;
        BindDial(again);
        check(again, a);
    }
}

}  // namespace
