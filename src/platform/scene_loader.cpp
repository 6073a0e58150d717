#include "platform/scene_loader.h"

#include <algorithm>

#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/json_checks.h"
#include "platform/registry.h"

namespace tw {

namespace {

const char* kObjectKeys[] = {"name", "tag", "active", "position", "rotation", "scale",
                             "components", "children", "template", "overrides"};

class Builder {
public:
    Builder(Engine& e, std::string file, int scene) : engine_(e), ctx_(e, std::move(file)), scene_(scene) {}

    LoadContext& ctx() { return ctx_; }
    // Every top-level object made so far, also those of a build that failed half-way.
    std::vector<SceneObject*> tops_;

    [[noreturn]] void fail(const std::string& where, const std::string& what) {
        throw AssetError(ctx_.file() + ": " + where + (where.empty() ? "" : ": ") + what);
    }

    static std::string objectWhere(const std::string& path) { return "object '" + path + "'"; }

    // `depth` is the level of this object: 1 for a top-level one.
    SceneObject& buildObject(const Json& j, SceneObject* parent, const std::string& parentPath, int depth) {
        if (!j.is_object()) fail(parentPath.empty() ? "" : objectWhere(parentPath), "an object entry must be a JSON object");
        if (depth > limits::kObjectDepth)
            fail(objectWhere(parentPath), "objects nested deeper than " + std::to_string(limits::kObjectDepth) + " levels");
        if (++objects_ > limits::kSceneObjects)
            fail(objectWhere(parentPath), "more than " + std::to_string(limits::kSceneObjects) + " objects");
        std::string name = "object";
        if (j.contains("name")) {
            if (!j["name"].is_string()) fail(objectWhere(parentPath + "?"), "field 'name': expected text");
            name = j["name"].get<std::string>();
            if (name.size() > limits::kNameBytes)
                fail(objectWhere(parentPath + "?"), "field 'name': " + std::to_string(name.size()) +
                                                        " bytes long (at most " + std::to_string(limits::kNameBytes) + ")");
        }
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        const std::string where = objectWhere(path);
        for (const auto& [k, v] : j.items()) {
            bool known = false;
            for (const char* key : kObjectKeys) known = known || k == key;
            if (!known) fail(where, "unknown field '" + k + "'");
        }

        SceneObject* obj = nullptr;
        if (j.contains("template")) {
            if (!j["template"].is_string()) fail(where, "field 'template': expected a template name");
            SceneObject& proto = prototype(j["template"].get<std::string>(), where);
            const Extent e = extent(proto);
            if (depth - 1 + e.depth > limits::kObjectDepth)
                fail(where, "with its template, objects nested deeper than " + std::to_string(limits::kObjectDepth) +
                                " levels");
            if ((objects_ += e.count - 1) > limits::kSceneObjects)
                fail(where, "with its template, more than " + std::to_string(limits::kSceneObjects) + " objects");
            obj = &engine_.world().cloneDetached(proto, scene_);
            if (j.contains("name")) obj->setName(name);
        } else {
            obj = &engine_.world().createDetached(name, scene_);
        }
        if (parent)
            obj->setParent(parent, false);
        else
            tops_.push_back(obj);
        applyObjectFields(*obj, j, path, depth);

        if (j.contains("overrides")) {
            const Json& ov = j["overrides"];
            if (!ov.is_object()) fail(where, "field 'overrides': expected an object of child paths");
            for (const auto& [childPath, entry] : ov.items()) {
                SceneObject* child = obj->find(childPath);
                if (!child) fail(where, "field 'overrides': no child at path '" + childPath + "'");
                if (!entry.is_object()) fail(where, "field 'overrides': entry '" + childPath + "' must be an object");
                for (const auto& [k, v] : entry.items())
                    if (k == "name" || k == "children" || k == "template" || k == "overrides")
                        fail(where, "field 'overrides': '" + k + "' cannot be overridden");
                applyObjectFields(*child, entry, path + "/" + childPath, depth);
            }
        }
        return *obj;
    }

    void applyObjectFields(SceneObject& obj, const Json& j, const std::string& path, int depth) {
        const std::string where = objectWhere(path);
        if (j.contains("tag")) {
            if (!j["tag"].is_string() || j["tag"].get_ref<const std::string&>().size() > limits::kNameBytes)
                fail(where, "field 'tag': expected text of at most " + std::to_string(limits::kNameBytes) + " bytes");
            obj.setTag(j["tag"].get<std::string>());
        }
        if (j.contains("active")) {
            if (!j["active"].is_boolean()) fail(where, "field 'active': expected true or false");
            obj.setActive(j["active"].get<bool>());
        }
        ctx_.where = where;
        try {
            if (j.contains("position")) {
                Vec3 p;
                FieldCodec<Vec3>::load(p, j["position"], ctx_);
                obj.transform().setLocalPosition(p);
            }
            if (j.contains("rotation")) {
                Quat q;
                FieldCodec<Quat>::load(q, j["rotation"], ctx_);
                obj.transform().setLocalRotation(q);
            }
            if (j.contains("scale")) {
                Vec3 s;
                FieldCodec<Vec3>::load(s, j["scale"], ctx_);
                obj.transform().setLocalScale(s);
            }
        } catch (const FieldError& e) {
            fail(where, std::string("transform: ") + e.what());
        }
        if (j.contains("components")) {
            if (!j["components"].is_array()) fail(where, "field 'components': expected a list");
            for (const Json& c : j["components"]) buildComponent(obj, c, path);
        }
        if (j.contains("children")) {
            if (!j["children"].is_array()) fail(where, "field 'children': expected a list");
            for (const Json& c : j["children"]) buildObject(c, &obj, path, depth + 1);
        }
    }

    void buildComponent(SceneObject& obj, const Json& j, const std::string& path) {
        const std::string where = objectWhere(path);
        if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
            fail(where, "a component needs a text field 'type'");
        const std::string typeName = j["type"].get<std::string>();
        const ComponentType* type = ComponentRegistry::instance().find(typeName);
        if (!type) fail(where, "unknown component '" + typeName + "'");
        // A template's component of the same type is overridden, not doubled.
        Component* c = nullptr;
        for (const auto& existing : obj.components())
            if (existing->type() == type) c = existing.get();
        if (!c) c = &engine_.world().addRegistered(obj, *type);
        const std::string cwhere = where + ": component '" + typeName + "'";
        for (const auto& [k, v] : j.items()) {
            if (k == "type") continue;
            const FieldInfo* f = type->field(k);
            if (!f) fail(cwhere, "unknown field '" + k + "'");
            ctx_.where = cwhere + ": field '" + k + "'";
            if (jsonDepth(v, limits::kValueDepth) > limits::kValueDepth)
                fail(ctx_.where, "value nested deeper than " + std::to_string(limits::kValueDepth) + " levels");
            try {
                f->load(*c, v, ctx_);
            } catch (const FieldError& e) {
                fail(ctx_.where, e.what());
            } catch (const AssetError& e) {
                fail(ctx_.where, e.what());
            }
        }
    }

    SceneObject& prototype(const std::string& name, const std::string& where) {
        try {
            return engine_.assets().prototype(name);
        } catch (const AssetError& e) {
            fail(where, std::string("template '") + name + "': " + e.what());
        }
    }

    void resolve() {
        try {
            ctx_.resolve();
        } catch (const FieldError& e) {
            throw AssetError(ctx_.file() + ": " + e.what());
        }
    }

private:
    struct Extent {
        int depth = 0;
        std::size_t count = 0;
    };
    // Levels and objects of a built tree (prototypes were built within the limits).
    static Extent extent(const SceneObject& o) {
        Extent e{1, 1};
        for (const SceneObject* c : o.children()) {
            const Extent ce = extent(*c);
            e.depth = std::max(e.depth, ce.depth + 1);
            e.count += ce.count;
        }
        return e;
    }

    Engine& engine_;
    LoadContext ctx_;
    int scene_;
    std::size_t objects_ = 0;
};

}  // namespace

std::vector<SceneObject*> buildSceneFile(Engine& engine, const Json& file, const std::string& fileName, int scene) {
    Builder b(engine, fileName, scene);
    if (!file.is_object() || !file.contains("objects") || !file["objects"].is_array())
        b.fail("", "a scene needs a list 'objects'");
    for (const auto& [k, v] : file.items())
        if (k != "objects" && k != "name") b.fail("", "unknown field '" + k + "'");
    try {
        for (const Json& o : file["objects"]) b.buildObject(o, nullptr, "", 1);
        b.ctx().roots = b.tops_;
        b.resolve();
    } catch (...) {
        for (SceneObject* r : b.tops_) engine.world().discardDetached(*r);
        throw;
    }
    return b.tops_;
}

SceneObject& buildTemplateFile(Engine& engine, const Json& file, const std::string& fileName) {
    Builder b(engine, fileName, kPrototypeScene);
    if (!file.is_object() || !file.contains("object")) b.fail("", "a template needs one 'object'");
    for (const auto& [k, v] : file.items())
        if (k != "object") b.fail("", "unknown field '" + k + "'");
    try {
        SceneObject& root = b.buildObject(file["object"], nullptr, "", 1);
        b.ctx().roots = {&root};
        b.resolve();
        return root;
    } catch (...) {
        for (SceneObject* r : b.tops_) engine.world().discardDetached(*r);
        throw;
    }
}

}  // namespace tw
