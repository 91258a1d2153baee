// A mesh effect: a component beside a graphic that rewrites the graphic's
// mesh after the graphic built it (and before the canvas draws it). Effects
// run in component order, only while active and enabled. Enabling or
// disabling one marks the graphic's mesh dirty.
#pragma once

#include "engine/Component.h"
#include "engine/gfx/VertexHelper.h"

namespace engine {

class Graphic;

class MeshModifier {
public:
    virtual ~MeshModifier() = default;
    virtual void EditMesh(VertexHelper& vh) = 0;
};

class MeshEffect : public Component, public MeshModifier {
public:
    Graphic* graphic() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
