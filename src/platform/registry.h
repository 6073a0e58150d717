#pragma once
// Component registry: each component type is declared once (type name, settings with
// their types, public operations) and that one declaration serves scene loading,
// validation, template copies and button bindings.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/component.h"
#include "platform/component_hooks.h"
#include "platform/json_checks.h"
#include "platform/scene_object.h"

namespace tw {

using Json = nlohmann::json;
class Engine;

// A load problem in one field; the loader adds the file and object path.
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Old → new pointers when a template tree is copied, so inner references follow the copy.
// Every pair is added before the first look-up (the tree, then its fields): a list sorted
// once, not a node per object and component.
class CloneMap {
public:
    void add(const void* from, void* to) {
        pairs_.emplace_back(from, to);
        sorted_ = false;
    }
    template <class T>
    T* map(T* p) const {
        const auto less = [](const std::pair<const void*, void*>& e, const void* k) { return std::less<const void*>()(e.first, k); };
        if (!sorted_) {
            std::sort(pairs_.begin(), pairs_.end(), [](const auto& a, const auto& b) { return std::less<const void*>()(a.first, b.first); });
            sorted_ = true;
        }
        const void* key = p;
        auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key, less);
        return it == pairs_.end() || it->first != key ? p : static_cast<T*>(it->second);
    }

private:
    mutable std::vector<std::pair<const void*, void*>> pairs_;
    mutable bool sorted_ = true;
};

// An object's place in the file being loaded: its name under its parent's place.
struct ObjectPlace {
    const ObjectPlace* parent = nullptr;
    std::string_view name;
    std::string path() const;  // "a/b/c"
};

// State of one file load: where we are, for error messages, and references to resolve.
class LoadContext {
public:
    LoadContext(Engine& engine, std::string file) : engine_(engine), file_(std::move(file)) {}
    Engine& engine() const { return engine_; }
    const std::string& file() const { return file_; }
    // Where the load is, kept as its parts (which outlive their use) and spelled out only for a
    // message: "object 'a/b': component 'x': field 'y'".
    const ObjectPlace* object = nullptr;
    std::string_view component, field;
    std::string where() const;

    // Resolves `path` once the whole tree is built; `assign` gets the object (never null).
    void deferObjectRef(std::string path, std::function<void(SceneObject&)> assign);
    // Roots that paths are resolved against (the file's own top-level objects).
    std::vector<SceneObject*> roots;
    // Runs every deferred resolution; throws FieldError naming file, place and path.
    void resolve();
    // Finds an object by path among the roots: "root/child/leaf".
    SceneObject* findPath(const std::string& path) const;

private:
    struct Pending {
        std::string path, where;
        std::function<void(SceneObject&)> assign;
    };
    Engine& engine_;
    std::string file_;
    std::vector<Pending> pending_;
};

// How a field value type loads from JSON and copies into a template copy.
// Specialise for new types (assets, records) in the module that owns them.
template <class V, class Enable = void>
struct FieldCodec;

#define TW_SIMPLE_CODEC(Type, Name, Check)                                                 \
    template <>                                                                            \
    struct FieldCodec<Type> {                                                              \
        static const char* typeName() { return Name; }                                     \
        static void load(Type& v, const Json& j, LoadContext&) {                           \
            if (!(Check)) throw FieldError(std::string("expected ") + Name + ", got " + brief(j)); \
            v = j.get<Type>();                                                             \
        }                                                                                  \
        static void copy(const Type& s, Type& d, const CloneMap&) { d = s; }               \
    };
TW_SIMPLE_CODEC(bool, "boolean", j.is_boolean())
TW_SIMPLE_CODEC(std::string, "text", j.is_string())
#undef TW_SIMPLE_CODEC

// Numbers must fit their field: no silent infinity, no truncated integer.
#define TW_NUMBER_CODEC(Type, Name, Expected, Read)                                        \
    template <>                                                                            \
    struct FieldCodec<Type> {                                                              \
        static const char* typeName() { return Name; }                                     \
        static void load(Type& v, const Json& j, LoadContext&) {                           \
            if (!Read(j, v)) throw FieldError(std::string("expected ") + Expected + ", got " + brief(j)); \
        }                                                                                  \
        static void copy(const Type& s, Type& d, const CloneMap&) { d = s; }               \
    };
TW_NUMBER_CODEC(int, "integer", "integer (32-bit: -2147483648 to 2147483647)", jsonInt)
TW_NUMBER_CODEC(float, "number", "number (finite, within ±3.4e38)", jsonFloat)
TW_NUMBER_CODEC(double, "number", "number (finite)", jsonDouble)
#undef TW_NUMBER_CODEC

// Vectors of 2, 3 or 4 numbers: [x, y, z].
template <glm::length_t N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static const char* typeName() { return N == 2 ? "vector2" : N == 3 ? "vector3" : "vector4"; }
    static void load(V& v, const Json& j, LoadContext&) {
        if (!j.is_array() || j.size() != N)
            throw FieldError(std::string("expected ") + typeName() + " (an array of " + std::to_string(N) +
                             " numbers), got " + brief(j));
        for (glm::length_t i = 0; i < N; ++i)
            if (!jsonFloat(j[i], v[i]))
                throw FieldError("expected a finite number (float) at index " + std::to_string(i) + ", got " +
                                 brief(j[i]));
    }
    static void copy(const V& s, V& d, const CloneMap&) { d = s; }
};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<Quat> {
    static const char* typeName() { return "rotation"; }
    static void load(Quat& q, const Json& j, LoadContext& ctx) {
        Vec3 e;
        FieldCodec<Vec3>::load(e, j, ctx);
        q = eulerDegrees(e);
    }
    static void copy(const Quat& s, Quat& d, const CloneMap&) { d = s; }
};

template <class V>
struct FieldCodec<std::vector<V>> {
    static const char* typeName() { return "list"; }
    static void load(std::vector<V>& v, const Json& j, LoadContext& ctx) {
        if (!j.is_array()) throw FieldError("expected a list, got " + brief(j));
        v.clear();
        v.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            try {
                FieldCodec<V>::load(v[i], j[i], ctx);
            } catch (const FieldError& e) {
                throw FieldError("item " + std::to_string(i) + ": " + e.what());
            }
        }
    }
    static void copy(const std::vector<V>& s, std::vector<V>& d, const CloneMap& m) {
        d.resize(s.size());
        for (std::size_t i = 0; i < s.size(); ++i) FieldCodec<V>::copy(s[i], d[i], m);
    }
};

// Prototype of a template asset, for {"template": name} references.
SceneObject& templatePrototype(LoadContext& ctx, const std::string& name);

// Object references are paths, or {"template": name} for a template asset;
// null or "" leaves the handle empty.
template <>
struct FieldCodec<Handle<SceneObject>> {
    static const char* typeName() { return "object path"; }
    static void load(Handle<SceneObject>& h, const Json& j, LoadContext& ctx) {
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
            h.reset();
            return;
        }
        if (j.is_object() && j.size() == 1 && j.contains("template") && j["template"].is_string()) {
            h = Handle<SceneObject>(&templatePrototype(ctx, j["template"].get<std::string>()));
            return;
        }
        if (!j.is_string()) throw FieldError("expected an object path or {\"template\": name}, got " + brief(j));
        ctx.deferObjectRef(j.get<std::string>(), [&h](SceneObject& o) { h = Handle<SceneObject>(&o); });
    }
    static void copy(const Handle<SceneObject>& s, Handle<SceneObject>& d, const CloneMap& m) {
        d = Handle<SceneObject>(m.map(s.get()));
    }
};

// Component references: the path of an object that carries a component of that type.
template <class T>
struct FieldCodec<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static const char* typeName() { return "component reference"; }
    static void load(Handle<T>& h, const Json& j, LoadContext& ctx) {
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
            h.reset();
            return;
        }
        if (!j.is_string()) throw FieldError("expected an object path, got " + brief(j));
        const std::string path = j.get<std::string>();
        ctx.deferObjectRef(path, [&h, path](SceneObject& o) {
            T* c = o.getComponent<T>();
            if (!c) throw FieldError("object '" + path + "' has no component of the referenced type");
            h = Handle<T>(c);
        });
    }
    static void copy(const Handle<T>& s, Handle<T>& d, const CloneMap& m) { d = Handle<T>(m.map(s.get())); }
};

// Argument of a bound operation: none, a number, a text or an object.
using CallArg = std::variant<std::monostate, float, std::string, Handle<SceneObject>>;
enum class ArgKind { None, Number, Text, Object };

struct FieldInfo {
    std::string name;
    std::string typeName;
    std::function<void(Component&, const Json&, LoadContext&)> load;
    std::function<void(const Component&, Component&, const CloneMap&)> copy;
};

struct CallInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const CallArg&)> invoke;
};

class ComponentType {
public:
    std::string name;
    std::type_index type{typeid(void)};
    std::function<std::unique_ptr<Component>()> make;
    std::uint16_t hookSet = 0;  // the per-frame moments it overrides and their callers (hookSetOf)
    std::function<bool(const Component&)> isInstance;
    std::vector<FieldInfo> fields;
    std::vector<CallInfo> calls;

    const FieldInfo* field(const std::string& n) const;
    const CallInfo* call(const std::string& n) const;
    // Copies every declared field from `src` to `dst` (same type), remapping references.
    void copyFields(const Component& src, Component& dst, const CloneMap& map) const;
};

// Fluent declaration used in each component's `describe`.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& t) : t_(t) {}

    template <class V>
    TypeBuilder& field(const std::string& name, V T::*member) {
        t_.fields.push_back(FieldInfo{
            name, FieldCodec<V>::typeName(),
            [member](Component& c, const Json& j, LoadContext& ctx) {
                FieldCodec<V>::load(static_cast<T&>(c).*member, j, ctx);
            },
            [member](const Component& s, Component& d, const CloneMap& m) {
                FieldCodec<V>::copy(static_cast<const T&>(s).*member, static_cast<T&>(d).*member, m);
            }});
        return *this;
    }
    TypeBuilder& call(const std::string& name, void (T::*fn)()) {
        t_.calls.push_back({name, ArgKind::None, [fn](Component& c, const CallArg&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    TypeBuilder& call(const std::string& name, void (T::*fn)(float)) {
        t_.calls.push_back({name, ArgKind::Number, [fn](Component& c, const CallArg& a) {
                                (static_cast<T&>(c).*fn)(std::get<float>(a));
                            }});
        return *this;
    }
    TypeBuilder& call(const std::string& name, void (T::*fn)(int)) {
        t_.calls.push_back({name, ArgKind::Number, [fn](Component& c, const CallArg& a) {
                                (static_cast<T&>(c).*fn)(static_cast<int>(std::get<float>(a)));
                            }});
        return *this;
    }
    TypeBuilder& call(const std::string& name, void (T::*fn)(std::string)) {
        t_.calls.push_back({name, ArgKind::Text, [fn](Component& c, const CallArg& a) {
                                (static_cast<T&>(c).*fn)(std::get<std::string>(a));
                            }});
        return *this;
    }
    TypeBuilder& call(const std::string& name, void (T::*fn)(SceneObject*)) {
        t_.calls.push_back({name, ArgKind::Object, [fn](Component& c, const CallArg& a) {
                                (static_cast<T&>(c).*fn)(std::get<Handle<SceneObject>>(a).get());
                            }});
        return *this;
    }

private:
    ComponentType& t_;
};

// A second registration under a name or a type already taken. Both types are named.
struct RegistryClash : std::logic_error {
    using std::logic_error::logic_error;
};

class ComponentRegistry {
public:
    static ComponentRegistry& instance();

    // Registers T under `name`; T provides `static void describe(TypeBuilder<T>&)`. Throws
    // RegistryClash when the name or the type is registered already, leaving both as they were.
    template <class T>
    bool add(const std::string& name) {
        refuseClash(name, typeid(T));
        auto t = std::make_unique<ComponentType>();
        t->name = name;
        t->type = typeid(T);
        t->make = [] { return std::make_unique<T>(); };
        t->hookSet = hookSetOf<T>();
        t->isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        TypeBuilder<T> b(*t);
        T::describe(b);
        byType_[t->type] = t.get();
        byName_[name] = std::move(t);
        return true;
    }
    const ComponentType* find(const std::string& name) const;
    const ComponentType* find(std::type_index type) const;
    std::vector<std::string> names() const;

private:
    void refuseClash(const std::string& name, std::type_index type) const;

    std::map<std::string, std::unique_ptr<ComponentType>> byName_;
    std::unordered_map<std::type_index, const ComponentType*> byType_;
};

// The C++ name of a type, demangled where the compiler allows.
std::string readableTypeName(std::type_index type);

// Prints why a component could not be registered and ends the program: a clash is a build
// fault, and starting with either type silently missing would load scenes wrongly.
[[noreturn]] void registrationFailed(const std::string& why) noexcept;

// What TW_COMPONENT runs at static initialisation.
template <class T>
bool registerComponent(const char* name) noexcept {
    try {
        return ComponentRegistry::instance().add<T>(name);
    } catch (const std::exception& e) {
        registrationFailed(e.what());
    }
}

// A button's bound operation: {"target": path, "component": type, "call": name, "arg": ...}.
struct Binding {
    Handle<SceneObject> target;
    const ComponentType* component = nullptr;
    const CallInfo* call = nullptr;
    CallArg arg;
    // Calls the operation on the target's component; false (and a log line) when gone.
    bool invoke(Engine& engine) const;
};

template <>
struct FieldCodec<Binding> {
    static const char* typeName() { return "binding"; }
    static void load(Binding& b, const Json& j, LoadContext& ctx);
    static void copy(const Binding& s, Binding& d, const CloneMap& m);
};

}  // namespace tw

// Registers a component type once, at static initialisation.
#define TW_COMPONENT(T) static const bool tw_registered_##T [[maybe_unused]] = ::tw::registerComponent<T>(#T)
#define TW_COMPONENT_NAMED(T, Name) \
    static const bool tw_registered_##T [[maybe_unused]] = ::tw::registerComponent<T>(Name)
