// The "pb" Lua C module: protocol buffers for the game scripts, over
// libprotobuf descriptors and reflection. See docs/lua-pb.md.
#pragma once

struct lua_State;

// Standard opener: pushes the module table (and records it in
// package.loaded["pb"] when the package library is open). Each Lua state
// gets its own set of loaded types, freed with the state.
extern "C" int luaopen_pb(lua_State* L);

namespace orv::lualibs {

// Puts luaopen_pb into package.preload["pb"], so that `require "pb"` opens
// it on first use. Needs the package library.
void PreloadPb(lua_State* L);

// For tests and fuzzing: with the module table at `pbIndex`, pushes a
// function(type, bytes) -> table | nil, reason that decodes like pb.decode
// but through libprotobuf's parser and reflection, the reference pb.decode
// is checked against.
void PushReferenceDecode(lua_State* L, int pbIndex);

}  // namespace orv::lualibs
