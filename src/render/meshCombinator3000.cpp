#include "render/meshCombinator3000.h"

#include <memory>
#include <vector>

#include "platform/engine.h"
#include "platform/graphics/renderer.h"

void meshCombinator3000::start() {
    // Own filter first, then the active descendants', depth first.
    const std::vector<tw::MeshFilter*> filters = object().getComponentsInChildren<tw::MeshFilter>();
    if (filters.empty()) return;  // nothing to merge, nothing to hide
    std::vector<tw::CombineInstance> combine(filters.size());
    std::vector<tw::MaterialPtr> firstMaterials;
    for (std::size_t i = 0; i < filters.size(); ++i) {
        combine[i].mesh = filters[i]->sharedMesh();
        combine[i].subMeshIndex = 0;
        combine[i].transform = filters[i]->transform().localToWorldMatrix();
        if (auto* r = filters[i]->getComponent<tw::MeshRenderer>(); r && firstMaterials.empty())
            firstMaterials = r->sharedMaterials();
        filters[i]->object().setActive(false);
    }
    // A group object without a mesh of its own would hide its parts and draw nothing: it gets
    // a filter and a renderer, drawn with the first part's material.
    auto* own = getComponent<tw::MeshFilter>();
    if (!own) own = &object().addComponent<tw::MeshFilter>();
    if (!getComponent<tw::Renderer>()) {
        object().addComponent<tw::MeshRenderer>().setSharedMaterials(firstMaterials);
        engine().log().info("meshCombinator3000 on '" + object().path() +
                            "': no renderer of its own; the merged mesh takes the first part's material");
    }
    own->setMesh(std::make_shared<tw::Mesh>());
    own->mesh()->combineMeshes(combine, true, true, false);
    object().setActive(true);
}

void meshCombinator3000::describe(tw::TypeBuilder<meshCombinator3000>&) {}

TW_COMPONENT(meshCombinator3000);
