// Vertex helper operations, mesh rebuilds on demand, mesh effects, and the
// meshes of images and raw images.
#include <gtest/gtest.h>

#include "engine/gfx/VertexHelper.h"
#include "engine/ui/MeshEffect.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/UIFixture.h"

using namespace engine;

namespace {

// A white vertex whose texture coordinates equal its position.
UIVertex V(float x, float y) { return UIVertex{{x, y, 0}, {255, 255, 255, 255}, {x, y}}; }

TEST(VertexHelperTest, QuadsTrianglesAndIndexedAccess) {
    VertexHelper vh;
    vh.AddUIVertexQuad({V(0, 1), V(1, 1), V(1, 0), V(0, 0)});
    vh.AddVert({5, 5, 0}, {1, 2, 3, 4}, {0.5f, 0.5f});
    vh.AddTriangle(4, 0, 1);
    EXPECT_EQ(vh.currentVertCount(), 5);
    // The quad becomes two triangles, 0 1 2 and 2 3 0, sharing two of its four vertices. The added
    // vertex has index 4 and forms the third triangle with the quad's first two.
    EXPECT_EQ(vh.indices(), (std::vector<std::uint32_t>{0, 1, 2, 2, 3, 0, 4, 0, 1}));

    UIVertex v;
    ASSERT_TRUE(vh.PopulateUIVertex(v, 4));
    EXPECT_EQ(v.color, (Color32{1, 2, 3, 4}));
    v.position.x = 9;
    // Populate hands out a copy, so the change to x reaches the mesh only through this call.
    ASSERT_TRUE(vh.SetUIVertex(v, 1));
    EXPECT_EQ(vh.vertices()[1].position.x, 9);
    // Out-of-range indices change nothing.
    UIVertex untouched = V(7, 7);
    EXPECT_FALSE(vh.PopulateUIVertex(untouched, 5));
    EXPECT_FALSE(vh.PopulateUIVertex(untouched, -1));
    EXPECT_EQ(untouched.position.x, 7);
    EXPECT_FALSE(vh.SetUIVertex(v, 5));

    std::vector<UIVertex> stream;
    // The stream writes out one vertex per index, so 5 shared vertices become 9 entries. Entry 6
    // stands for index 4, the vertex at x 5.
    vh.GetUIVertexStream(stream);
    ASSERT_EQ(stream.size(), 9u);
    EXPECT_EQ(stream[6].position.x, 5);
    stream.pop_back();  // a partial triangle is dropped on the way back
    vh.AddUIVertexTriangleStream(stream);
    // The stream replaces the old contents: of the 8 entries left, 6 make two whole triangles, and
    // they come back with a vertex for every index, no longer shared.
    EXPECT_EQ(vh.currentVertCount(), 6);
    EXPECT_EQ(vh.currentIndexCount(), 6);
}

// Doubles every x, and counts its runs.
class StretchX : public MeshEffect {
public:
    int runs = 0;
    void EditMesh(VertexHelper& vh) override {
        ++runs;
        UIVertex v;
        for (int i = 0; i < vh.currentVertCount(); ++i) {
            vh.PopulateUIVertex(v, i);
            v.position.x *= 2;
            vh.SetUIVertex(v, i);
        }
    }
};

class GraphicTest : public testing_support::UITest {};

TEST_F(GraphicTest, MeshIsRebuiltOnceBeforeRenderingAfterChanges) {
    auto* image = Element("Image", 0, 0, 40, 20)->AddComponent<Image>();
    Frames(1);
    // A new graphic starts out dirty, so its first frame builds the mesh once.
    EXPECT_EQ(image->rebuildCount(), 1);
    Frames(2);
    EXPECT_EQ(image->rebuildCount(), 1);  // nothing changed
    image->SetColor(Color::red());
    // Two changes before the same frame cost a single rebuild, which uses the last colour.
    image->SetColor(Color::blue());
    EXPECT_TRUE(image->verticesDirty());
    Frames(1);
    EXPECT_EQ(image->rebuildCount(), 2);
    EXPECT_EQ(image->mesh().vertices()[0].color, (Color32{0, 0, 255, 255}));
    image->rectTransform()->SetSizeDelta({80, 20});
    // This rebuilds dirty graphics at once, without running a frame.
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(image->rebuildCount(), 3);
    EXPECT_EQ(image->mesh().vertices()[2].position.x, 80);  // pivot at the lower-left
}

TEST_F(GraphicTest, MeshEffectsRewriteTheBuiltMeshWhileEnabled) {
    auto* go = Element("Image", 0, 0, 40, 20);
    auto* image = go->AddComponent<Image>();
    auto* effect = go->AddComponent<StretchX>();
    Frames(1);
    EXPECT_EQ(effect->runs, 1);
    // Vertex 2 is the upper-right corner: the width of 40 doubled by the effect.
    EXPECT_EQ(image->mesh().vertices()[2].position.x, 80);
    effect->SetEnabled(false);  // marks the graphic dirty
    Frames(1);
    EXPECT_EQ(effect->runs, 1);
    // The rebuild starts from the plain 40-wide mesh, not from the stretched one, so effects do
    // not pile up from build to build.
    EXPECT_EQ(image->mesh().vertices()[2].position.x, 40);
}

TEST_F(GraphicTest, ImageAndRawImageTextureCoordinates) {
    auto* texture = Texture2D::Create(64, 32, TextureFormat::RGBA32);
    auto* sprite = Sprite::Create(texture, Rect(16, 8, 32, 16), {0.5f, 0.5f}, "gem");
    auto* image = Element("Image", 0, 0, 10, 10)->AddComponent<Image>();
    image->SetSprite(sprite);
    // The element takes the sprite's 32 x 16 in place of its own 10 x 10.
    image->SetNativeSize();
    auto* raw = Element("Raw", 0, 0, 10, 10)->AddComponent<RawImage>();
    raw->SetTexture(texture);
    raw->SetUVRect(Rect(0.5f, 0, 0.5f, 1));
    Canvas::ForceUpdateCanvases();

    EXPECT_EQ(image->rectTransform()->rect().size(), (Vector2{32, 16}));
    const auto& iv = image->mesh().vertices();
    ASSERT_EQ(iv.size(), 4u);
    // The sprite's rectangle is divided by the texture size: x runs from 16/64 = 0.25 to 48/64 =
    // 0.75, and y from 8/32 = 0.25 to 24/32 = 0.75.
    EXPECT_EQ(iv[0].uv0, (Vector2{0.25f, 0.25f}));  // lower-left
    EXPECT_EQ(iv[2].uv0, (Vector2{0.75f, 0.75f}));  // upper-right
    EXPECT_EQ(image->textureSource().texture, texture);
    const auto& rv = raw->mesh().vertices();
    EXPECT_EQ(rv[0].uv0, (Vector2{0.5f, 0}));
    // The UV rectangle holds a corner and a size, so its far corner is 0.5 + 0.5 = 1 across and 0
    // + 1 = 1 up.
    EXPECT_EQ(rv[2].uv0, (Vector2{1, 1}));

    // A horizontal fill from the left keeps the left share of rect and UVs.
    image->SetType(Image::Type::Filled);
    image->SetFillAmount(0.5f);
    Canvas::ForceUpdateCanvases();
    // Half of the 32 px width is 16, and u stops halfway between 0.25 and 0.75, at 0.5. The
    // picture is cut off, not squeezed.
    EXPECT_EQ(image->mesh().vertices()[2].position.x, 16);
    EXPECT_EQ(image->mesh().vertices()[2].uv0.x, 0.5f);
    image->SetFillAmount(0);
    Canvas::ForceUpdateCanvases();
    // An empty fill gives no vertices at all instead of a quad of zero width.
    EXPECT_EQ(image->mesh().currentVertCount(), 0);
}

}  // namespace
