#include "render/meshCombinator3000.h"

#include <memory>
#include <vector>

#include "platform/engine.h"
#include "platform/graphics/renderer.h"

void meshCombinator3000::start() {
    // Own filter first, then the active descendants', depth first.
    const std::vector<tw::MeshFilter*> filters = object().getComponentsInChildren<tw::MeshFilter>();
    std::vector<tw::CombineInstance> combine(filters.size());
    for (std::size_t i = 0; i < filters.size(); ++i) {
        combine[i].mesh = filters[i]->sharedMesh();
        combine[i].subMeshIndex = 0;
        combine[i].transform = filters[i]->transform().localToWorldMatrix();
        filters[i]->object().setActive(false);
    }
    auto* own = getComponent<tw::MeshFilter>();
    if (!own) {
        engine().log().warning("meshCombinator3000 on '" + object().path() +
                               "': the object has no mesh filter to hold the merged mesh");
        return;
    }
    own->setMesh(std::make_shared<tw::Mesh>());
    own->mesh()->combineMeshes(combine, true, true, false);
    object().setActive(true);
}

void meshCombinator3000::describe(tw::TypeBuilder<meshCombinator3000>&) {}

TW_COMPONENT(meshCombinator3000);
