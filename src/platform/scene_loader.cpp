/*
 * Builds trees of scene objects from parsed JSON, for whole scenes and for single templates. A
 * Builder walks the entries depth first: it makes or clones an object, attaches it, applies its
 * fields, components and children, and then the overrides. References are resolved in a second
 * pass, once the whole tree stands and the context knows its roots. Objects are created detached,
 * and a failure at either stage discards the top-level ones made so far before the exception goes
 * on to the caller.
 */
#include "platform/scene_loader.h"

#include <algorithm>

#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/json_checks.h"
#include "platform/registry.h"

namespace tw {

namespace {

// The complete set of keys an object entry may have; buildObject() refuses others, so a new field
// must be added here as well as read.
const char* kObjectKeys[] = {"name", "tag", "active", "position", "rotation", "scale",
                             "components", "children", "template", "overrides"};

// Serves one file: the object count, the load context and the list of top-level objects belong to
// a single build.
class Builder {
public:
    Builder(Engine& e, std::string file, int scene) : engine_(e), ctx_(e, std::move(file)), scene_(scene) {}

    LoadContext& ctx() { return ctx_; }
    // Every top-level object made so far, also those of a build that failed half-way.
    std::vector<SceneObject*> tops_;

    // Being noreturn lets prototype() end in a call to it without returning a reference. An empty
    // `where` also drops its colon, giving "file: what".
    [[noreturn]] void fail(const std::string& where, const std::string& what) {
        throw AssetError(ctx_.file() + ": " + where + (where.empty() ? "" : ": ") + what);
    }

    static std::string objectWhere(const std::string& path) { return "object '" + path + "'"; }
    static std::string pathOf(const ObjectPlace* p) { return p ? p->path() : std::string(); }
    static std::string objectWhere(const ObjectPlace& p) { return objectWhere(p.path()); }

    // The load's place for the codecs' messages, put back as it was on leaving.
    struct PlaceScope {
        PlaceScope(LoadContext& c, const ObjectPlace* object, std::string_view component = {})
            : ctx(c), object(c.object), component(c.component), field(c.field) {
            c.object = object;
            c.component = component;
            c.field = {};
        }
        ~PlaceScope() {
            ctx.object = object;
            ctx.component = component;
            ctx.field = field;
        }
        LoadContext& ctx;
        const ObjectPlace* object;
        std::string_view component, field;
    };

    // `depth` is the level of this object: 1 for a top-level one. Messages spell out the
    // object's path only when there is one to give.
    SceneObject& buildObject(const Json& j, SceneObject* parent, const ObjectPlace* parentPlace, int depth) {
        if (!j.is_object()) {
            const std::string pp = pathOf(parentPlace);
            fail(pp.empty() ? "" : objectWhere(pp), "an object entry must be a JSON object");
        }
        // Checked before the name is read, so the message can only give the parent's path.
        // Stopping here also bounds the recursion through 'children'.
        if (depth > limits::kObjectDepth)
            fail(objectWhere(pathOf(parentPlace)), "objects nested deeper than " + std::to_string(limits::kObjectDepth) + " levels");
        // Counted before the object is made, so the one that would cross the limit is never
        // created.
        if (++objects_ > limits::kSceneObjects)
            fail(objectWhere(pathOf(parentPlace)), "more than " + std::to_string(limits::kSceneObjects) + " objects");
        std::string name = "object";
        const auto nameField = j.find("name");
        if (nameField != j.end()) {
            // The entry has no usable name yet; the '?' after the parent's path stands for it.
            if (!nameField->is_string()) fail(objectWhere(pathOf(parentPlace) + "?"), "field 'name': expected text");
            name = nameField->get<std::string>();
            if (name.size() > limits::kNameBytes)
                fail(objectWhere(pathOf(parentPlace) + "?"), "field 'name': " + std::to_string(name.size()) +
                                                               " bytes long (at most " + std::to_string(limits::kNameBytes) + ")");
        }
        // Places form a chain of pointers up the call stack, from this object to the top-level
        // one. They are valid only while these calls run and must not be kept.
        const ObjectPlace place{parentPlace, name};
        PlaceScope scope(ctx_, &place);
        for (const auto& [k, v] : j.items()) {
            bool known = false;
            for (const char* key : kObjectKeys) known = known || k == key;
            if (!known) fail(objectWhere(place), "unknown field '" + k + "'");
        }

        SceneObject* obj = nullptr;
        if (const auto tpl = j.find("template"); tpl != j.end()) {
            if (!tpl->is_string()) fail(objectWhere(place), "field 'template': expected a template name");
            SceneObject& proto = prototype(tpl->get_ref<const std::string&>(), place);
            const Extent e = extent(proto);
            // The template's root takes this object's own level, hence the minus one: an entry at
            // level 3 with a template 2 levels deep reaches level 3 - 1 + 2 = 4.
            if (depth - 1 + e.depth > limits::kObjectDepth)
                fail(objectWhere(place), "with its template, objects nested deeper than " +
                                             std::to_string(limits::kObjectDepth) + " levels");
            // This entry was already counted above, so a template of 5 objects adds 4.
            if ((objects_ += e.count - 1) > limits::kSceneObjects)
                fail(objectWhere(place), "with its template, more than " + std::to_string(limits::kSceneObjects) + " objects");
            obj = &engine_.world().cloneDetached(proto, scene_);
            // Without a 'name' field the clone is not renamed; the fallback "object" serves only
            // messages and plain objects.
            if (nameField != j.end()) obj->setName(name);
        } else {
            obj = &engine_.world().createDetached(name, scene_);
        }
        // Done before any field is applied. If a later step throws, the object is already
        // reachable from an entry in `tops_` and can be discarded with it.
        if (parent)
            obj->setParent(parent, false);
        else
            tops_.push_back(obj);
        // Comes before the overrides, so their paths can also reach children this entry has just
        // added, and an override has the last word over a value set here.
        applyObjectFields(*obj, j, place, depth);

        if (const auto ovField = j.find("overrides"); ovField != j.end()) {
            const Json& ov = *ovField;
            if (!ov.is_object()) fail(objectWhere(place), "field 'overrides': expected an object of child paths");
            for (const auto& [childPath, entry] : ov.items()) {
                SceneObject* child = obj->find(childPath);
                if (!child) fail(objectWhere(place), "field 'overrides': no child at path '" + childPath + "'");
                if (!entry.is_object()) fail(objectWhere(place), "field 'overrides': entry '" + childPath + "' must be an object");
                // An override adjusts an object that already exists, so keys that would rename it
                // or change the tree are refused.
                for (const auto& [k, v] : entry.items())
                    if (k == "name" || k == "children" || k == "template" || k == "overrides")
                        fail(objectWhere(place), "field 'overrides': '" + k + "' cannot be overridden");
                // Hanging the child's place under this one makes messages about the override show
                // the path through the object that holds it.
                const ObjectPlace childPlace{&place, childPath};
                // The depth matters only for 'children', which an override cannot contain.
                applyObjectFields(*child, entry, childPlace, depth);
            }
        }
        return *obj;
    }

    // Shared by new objects, clones and overridden children. A field that is absent is left
    // untouched, which is how a clone keeps its template's values.
    void applyObjectFields(SceneObject& obj, const Json& j, const ObjectPlace& place, int depth) {
        if (const auto tag = j.find("tag"); tag != j.end()) {
            if (!tag->is_string() || tag->get_ref<const std::string&>().size() > limits::kNameBytes)
                fail(objectWhere(place), "field 'tag': expected text of at most " + std::to_string(limits::kNameBytes) + " bytes");
            obj.setTag(tag->get<std::string>());
        }
        if (const auto active = j.find("active"); active != j.end()) {
            if (!active->is_boolean()) fail(objectWhere(place), "field 'active': expected true or false");
            obj.setActive(active->get<bool>());
        }
        // buildObject() has already set this place for its own object, but for an override the
        // context still points at the object holding it.
        PlaceScope scope(ctx_, &place);
        try {
            if (const auto f = j.find("position"); f != j.end()) {
                Vec3 p;
                FieldCodec<Vec3>::load(p, *f, ctx_);
                obj.transform().setLocalPosition(p);
            }
            if (const auto f = j.find("rotation"); f != j.end()) {
                Quat q;
                FieldCodec<Quat>::load(q, *f, ctx_);
                obj.transform().setLocalRotation(q);
            }
            if (const auto f = j.find("scale"); f != j.end()) {
                Vec3 sc;
                FieldCodec<Vec3>::load(sc, *f, ctx_);
                obj.transform().setLocalScale(sc);
            }
        } catch (const FieldError& e) {
            fail(objectWhere(place), std::string("transform: ") + e.what());
        }
        if (const auto cs = j.find("components"); cs != j.end()) {
            if (!cs->is_array()) fail(objectWhere(place), "field 'components': expected a list");
            for (const Json& c : *cs) buildComponent(obj, c, place);
        }
        if (const auto ch = j.find("children"); ch != j.end()) {
            if (!ch->is_array()) fail(objectWhere(place), "field 'children': expected a list");
            for (const Json& c : *ch) buildObject(c, &obj, &place, depth + 1);
        }
    }

    void buildComponent(SceneObject& obj, const Json& j, const ObjectPlace& place) {
        // The entry may be something other than an object, such as a number, so it is looked into
        // only after that check.
        const auto typeField = j.is_object() ? j.find("type") : j.end();
        if (!j.is_object() || typeField == j.end() || !typeField->is_string())
            fail(objectWhere(place), "a component needs a text field 'type'");
        const std::string& typeName = typeField->get_ref<const std::string&>();
        const ComponentType* type = ComponentRegistry::instance().find(typeName);
        if (!type) fail(objectWhere(place), "unknown component '" + typeName + "'");
        // A template's component of the same type is overridden, not doubled.
        Component* c = nullptr;
        // Compares type pointers, not names; `type` comes from the same registry.
        for (const auto& existing : obj.components())
            if (existing->type() == type) c = existing.get();
        if (!c) c = &engine_.world().addRegistered(obj, *type);
        PlaceScope scope(ctx_, &place, typeName);
        for (const auto& [k, v] : j.items()) {
            if (k == "type") continue;
            const FieldInfo* f = type->field(k);
            if (!f) fail(objectWhere(place) + ": component '" + typeName + "'", "unknown field '" + k + "'");
            // Set before the checks and the load below, since their messages take their position
            // from the context.
            ctx_.field = k;
            // Measured before the codec sees the value, so nesting is bounded before any loading
            // starts.
            if (jsonDepth(v, limits::kValueDepth) > limits::kValueDepth)
                fail(ctx_.where(), "value nested deeper than " + std::to_string(limits::kValueDepth) + " levels");
            try {
                f->load(*c, v, ctx_);
            } catch (const FieldError& e) {
                fail(ctx_.where(), e.what());
            } catch (const AssetError& e) {
                fail(ctx_.where(), e.what());
            }
        }
    }

    // A failure inside the template is reported from the user's side: file, object and template
    // name come first, then the template's own message.
    SceneObject& prototype(const std::string& name, const ObjectPlace& place) {
        try {
            return engine_.assets().prototype(name);
        } catch (const AssetError& e) {
            fail(objectWhere(place), std::string("template '") + name + "': " + e.what());
        }
    }

    // Needs `roots` set in the context, so both callers fill it in just before. The error already
    // carries its own place, and only the file name is added.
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
    // Runs over the whole file, including the objects that templates bring in, and not per
    // top-level entry.
    std::size_t objects_ = 0;
};

}  // namespace

std::vector<SceneObject*> buildSceneFile(Engine& engine, const Json& file, const std::string& fileName, int scene) {
    Builder b(engine, fileName, scene);
    // The shape is checked before the try block, while there is nothing yet to discard.
    if (!file.is_object() || !file.contains("objects") || !file["objects"].is_array())
        b.fail("", "a scene needs a list 'objects'");
    // A scene's 'name' is accepted but not read here.
    for (const auto& [k, v] : file.items())
        if (k != "objects" && k != "name") b.fail("", "unknown field '" + k + "'");
    try {
        for (const Json& o : file["objects"]) b.buildObject(o, nullptr, nullptr, 1);
        b.ctx().roots = b.tops_;
        b.resolve();
    } catch (...) {
        for (SceneObject* r : b.tops_) engine.world().discardDetached(*r);
        throw;
    }
    return b.tops_;
}

SceneObject& buildTemplateFile(Engine& engine, const Json& file, const std::string& fileName) {
    // The objects are made under kPrototypeScene instead of a scene number from the caller.
    Builder b(engine, fileName, kPrototypeScene);
    if (!file.is_object() || !file.contains("object")) b.fail("", "a template needs one 'object'");
    for (const auto& [k, v] : file.items())
        if (k != "object") b.fail("", "unknown field '" + k + "'");
    try {
        SceneObject& root = b.buildObject(file["object"], nullptr, nullptr, 1);
        b.ctx().roots = {&root};
        b.resolve();
        return root;
    } catch (...) {
        // The list is used rather than `root`, which does not exist when buildObject() itself
        // threw; it is empty if the failure came before the object was made.
        for (SceneObject* r : b.tops_) engine.world().discardDetached(*r);
        throw;
    }
}

}  // namespace tw
