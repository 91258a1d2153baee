// The prefab file: JSON describing an object tree.
//
//   {"materials": {"Glow": {"shader": "Particles/Additive", "color": [1, 1, 1, 1],
//                           "mainTexture": {"asset": "fx/glow", "kind": "texture"},
//                           "floats": {"_Intensity": 2}}},
//    "root": {"name": "LoginPanel", "tag": "Untagged", "layer": 5, "active": true,
//             "rect": true,
//             "transform": {"position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1],
//                           "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
//                           "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
//             "components": [{"type": "UIController",
//                             "fields": {"gameObjects": [{"path": "Ok"}],
//                                        "texts": [{"path": "Ok/Label", "component": "UIText"}]}}],
//             "children": [{"name": "Ok", "children": [{"name": "Label"}]}]}}
//
// A file may also be the root object alone. Every key is optional. Rotation
// is in Euler degrees; with "rect" the position's x and y are ignored (the
// anchored position places the element). Field values are JSON scalars,
// arrays of 2 to 4 numbers for vectors and colours, arrays for array fields,
// and for references: null; {"path": "a/b"} naming an object of the prefab
// by its names below the root ("" is the root), with "component": class for
// a component of it (a field typed as a component class finds the first
// component of that class without it); {"asset": name, "kind": kind} for an
// asset (kinds as in bundles: texture, sprite, audio, prefab, data, ...);
// {"material": name} for a material of the "materials" table.
//
// Outside bytes: files over kMaxPrefabBytes, nesting deeper than
// kMaxPrefabDepth or more than kMaxPrefabNodes objects are refused. Unknown
// component classes, unknown fields, values that do not fit and references
// that name nothing are skipped with a warning; the rest of the file loads.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/bundle/AssetKind.h"
#include "engine/prefab/PrefabDocument.h"

namespace engine {

inline constexpr std::size_t kMaxPrefabBytes = 8u << 20;
inline constexpr int kMaxPrefabDepth = 64;
inline constexpr std::size_t kMaxPrefabNodes = 20000;

// Finds an asset a prefab names (in the same bundle, or the built-in resources).
using AssetResolver = std::function<Object*(const std::string& name, AssetKind kind)>;

struct PrefabReadResult {
    PrefabDocument document;
    // Materials of the file's "materials" table, made while reading; the
    // prefab asset that holds the document owns them.
    std::vector<Ref<Object>> materials;
};

// Nullopt with `error` set when the bytes are no prefab (see the limits above).
// The document as a prefab file the reader takes back: nested nodes under
// "root", component fields by name, links into the tree as paths, assets as
// {"asset", "kind"}. Links to anything else (materials, scene objects
// outside the tree) are written as null with a warning.
std::string WritePrefabJson(const PrefabDocument& document);

std::optional<PrefabReadResult> ReadPrefabJson(std::span<const std::uint8_t> bytes, const AssetResolver& assets,
                                               std::string& error);

}  // namespace engine
