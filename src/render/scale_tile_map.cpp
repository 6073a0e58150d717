#include "render/scale_tile_map.h"

#include "platform/engine.h"
#include "platform/graphics/renderer.h"

bool vectorsEqual(const tw::Vec3& a, const tw::Vec3& b) {
    const tw::Vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z < 9.99999944e-11f;
}

void scale_tile_map::Calculate() {
    const tw::Vec3 scale = transform().localScale();
    if (vectorsEqual(_currentScale, scale)) return;
    if (CheckForDefaultSize()) return;
    _currentScale = scale;

    tw::MeshPtr mesh = GetMesh();
    if (!mesh || mesh->uv().size() < 24) {
        // Nothing to rewrite; the scale stays stored, so this is not tried again until it changes.
        if (!warned_)
            engine().log().warning("scale_tile_map on '" + object().path() + "': " +
                                   (mesh ? "the mesh has fewer than 24 texture coordinates" : "no mesh filter") +
                                   "; coordinates left as they are");
        warned_ = true;
        return;
    }
    std::vector<tw::Vec2> uvs = mesh->uv();
    mesh->setUv(SetupUvMap(uvs));
    mesh->setName("Cube Instance");

    // The texture is shared: switching it to repeat does so for everything that uses it.
    if (auto* r = getComponent<tw::Renderer>())
        if (const tw::MaterialPtr& m = r->sharedMaterial(); m && m->mainTexture())
            if (m->mainTexture()->wrapMode() != tw::TextureWrapMode::Repeat)
                m->mainTexture()->setWrapMode(tw::TextureWrapMode::Repeat);
}

tw::MeshPtr scale_tile_map::GetMesh() {
    auto* filter = getComponent<tw::MeshFilter>();
    return filter ? filter->mesh() : nullptr;
}

std::vector<tw::Vec2>& scale_tile_map::SetupUvMap(std::vector<tw::Vec2>& uv) {
    const float x = _currentScale.x, y = _currentScale.y, z = _currentScale.z;
    // ±z faces: U from x, V from y.
    uv[0] = {0, 0};
    uv[1] = {x, 0};
    uv[2] = {0, y};
    uv[3] = {x, y};
    uv[6] = {x, 0};
    uv[7] = {0, 0};
    uv[10] = {x, y};
    uv[11] = {0, y};
    // ±y faces: U from x, V from z.
    uv[4] = {x, 0};
    uv[5] = {0, 0};
    uv[8] = {x, z};
    uv[9] = {0, z};
    uv[12] = {x, z};
    uv[13] = {x, 0};
    uv[14] = {0, 0};
    uv[15] = {0, z};
    // ±x faces: U from z, V from y.
    uv[16] = {0, 0};
    uv[17] = {0, y};
    uv[18] = {z, y};
    uv[19] = {z, 0};
    uv[20] = {0, 0};
    uv[21] = {0, y};
    uv[22] = {z, y};
    uv[23] = {z, 0};
    return uv;
}

bool scale_tile_map::CheckForDefaultSize() {
    if (!vectorsEqual(_currentScale, tw::Vec3(1.f))) return false;
    tw::World& world = engine().world();
    tw::SceneObject& temp = tw::createPrimitive(engine(), tw::PrimitiveType::Cube);
    if (auto* old = getComponent<tw::MeshFilter>()) world.destroyImmediate(*old);
    auto& filter = object().addComponent<tw::MeshFilter>();
    filter.setSharedMesh(temp.getComponent<tw::MeshFilter>()->sharedMesh());
    world.destroyImmediate(temp);
    return true;
}

void scale_tile_map::describe(tw::TypeBuilder<scale_tile_map>&) {}

TW_COMPONENT(scale_tile_map);
