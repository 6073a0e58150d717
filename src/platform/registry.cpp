/*
 * Looks up component types by name or C++ type, and turns the references and button bindings of a
 * loaded file into live pointers. Loading has two phases: codecs check the JSON and queue object
 * paths in the LoadContext, then resolve looks the paths up and runs the queued assignments once
 * the objects exist. Problems travel as FieldError, gaining their place on the way out. Bindings
 * keep pointers into the registry's records, so those records must stay put and unchanged after
 * registration.
 */
#include "platform/registry.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>

#include "platform/assets.h"
#include "platform/engine.h"

namespace tw {

SceneObject& templatePrototype(LoadContext& ctx, const std::string& name) {
    try {
        return ctx.engine().assets().prototype(name);
    } catch (const AssetError& e) {
        // Rethrown as FieldError so that callers which add an item number or place to load errors
        // also do so for this one.
        throw FieldError(std::string("template '") + name + "': " + e.what());
    }
}

std::string ObjectPlace::path() const {
    // Recurses to the root first; an empty parent path adds no slash.
    std::string p = parent ? parent->path() : std::string();
    return p.empty() ? std::string(name) : p + "/" + std::string(name);
}

std::string LoadContext::where() const {
    std::string w;
    if (object) w = "object '" + object->path() + "'";
    if (!component.empty()) w += (w.empty() ? "" : ": ") + std::string("component '") + std::string(component) + "'";
    if (!field.empty()) w += (w.empty() ? "" : ": ") + std::string("field '") + std::string(field) + "'";
    return w;
}

void LoadContext::deferObjectRef(std::string path, std::function<void(SceneObject&)> assign) {
    // where() is spelled out now, because the load has moved on by the time resolve runs. The
    // assign callbacks often hold references to the fields they fill, so those fields must not
    // move before then.
    pending_.push_back({std::move(path), where(), std::move(assign)});
}

SceneObject* LoadContext::findPath(const std::string& path) const {
    const auto slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (SceneObject* r : roots) {
        if (r->name() != head) continue;
        if (slash == std::string::npos) return r;
        // Roots may share a name: if "a/b" is not under the first "a", the search goes on to the
        // next one.
        if (SceneObject* o = r->find(std::string_view(path).substr(slash + 1))) return o;
    }
    return nullptr;
}

void LoadContext::resolve() {
    // An assign callback must not defer another reference, since growing pending_ would invalidate
    // this loop.
    for (auto& p : pending_) {
        SceneObject* o = findPath(p.path);
        if (!o) throw FieldError(p.where + ": no object at path '" + p.path + "'");
        try {
            p.assign(*o);
        } catch (const FieldError& e) {
            throw FieldError(p.where + ": " + e.what());
        }
    }
    pending_.clear();
}

const FieldInfo* ComponentType::field(const std::string& n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

// Binding stores the returned pointer, so calls must not grow once the type is registered. With
// duplicate names the first wins.
const CallInfo* ComponentType::call(const std::string& n) const {
    for (const auto& c : calls)
        if (c.name == n) return &c;
    return nullptr;
}

void ComponentType::copyFields(const Component& src, Component& dst, const CloneMap& map) const {
    // Each copy casts without a check, so src and dst must both be of this type. Pairs missing
    // from map leave references pointing at the originals.
    for (const auto& f : fields) f.copy(src, dst, map);
}

ComponentRegistry& ComponentRegistry::instance() {
    // Built on first use, so components can register during static initialisation whatever the
    // order of their source files.
    static ComponentRegistry registry;
    return registry;
}

std::string readableTypeName(std::type_index type) {
    int status = 0;
    // __cxa_demangle allocates with malloc, hence std::free. If it fails, the mangled name is
    // returned.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

// add calls this before changing either map, which is why a clash leaves the registry as it was.
void ComponentRegistry::refuseClash(const std::string& name, std::type_index type) const {
    if (auto it = byName_.find(name); it != byName_.end())
        throw RegistryClash("component name '" + name + "' is taken by " + readableTypeName(it->second->type) + "; " +
                            readableTypeName(type) + " cannot be registered under it too");
    if (auto it = byType_.find(type); it != byType_.end())
        throw RegistryClash(readableTypeName(type) + " is registered as '" + it->second->name +
                            "' already; it cannot be registered again as '" + name + "'");
}

void registrationFailed(const std::string& why) noexcept {
    std::fprintf(stderr, "tapworks: component registry: %s\n", why.c_str());
    // _Exit runs no destructors or exit handlers and need not flush streams, so the message is
    // flushed first.
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

const ComponentType* ComponentRegistry::find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentType* ComponentRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::names() const {
    std::vector<std::string> out;
    // byName_ is an ordered map, so the names come out sorted.
    for (const auto& [n, t] : byName_) out.push_back(n);
    return out;
}

bool Binding::invoke(Engine& engine) const {
    SceneObject* o = target.get();
    if (!o || !component || !call) {
        engine.log().warning("button binding: its target is gone");
        return false;
    }
    for (const auto& c : o->components()) {
        if (c->alive() && component->isInstance(*c)) {
            // The copy keeps the argument valid even if the operation changes or destroys this
            // binding. Returning straight afterwards avoids walking a component list the operation
            // may have altered.
            CallArg a = arg;
            call->invoke(*c, a);
            return true;
        }
    }
    engine.log().warning("button binding: '" + o->name() + "' has no " + component->name);
    return false;
}

void FieldCodec<Binding>::load(Binding& b, const Json& j, LoadContext& ctx) {
    if (!j.is_object()) throw FieldError("expected a binding {target, component, call[, arg]}, got " + brief(j));
    // contains comes first because operator[] on a const Json is undefined for an absent key.
    for (const char* key : {"target", "component", "call"})
        if (!j.contains(key) || !j[key].is_string()) throw FieldError(std::string("binding needs a text '") + key + "'");
    // A misspelt "agr" is reported here instead of quietly dropping the argument.
    for (const auto& [k, v] : j.items())
        if (k != "target" && k != "component" && k != "call" && k != "arg")
            throw FieldError("binding has an unknown key '" + k + "'");
    const std::string typeName = j["component"].get<std::string>();
    const ComponentType* type = ComponentRegistry::instance().find(typeName);
    if (!type) throw FieldError("binding names an unknown component '" + typeName + "'");
    const std::string callName = j["call"].get<std::string>();
    const CallInfo* call = type->call(callName);
    if (!call) throw FieldError("component '" + typeName + "' has no operation '" + callName + "'");
    b.component = type;
    b.call = call;
    // A missing arg and an explicit null look the same from here on.
    const Json arg = j.value("arg", Json());
    // The alternative stored must match the operation's ArgKind, because the invoke wrappers in
    // TypeBuilder use std::get, which throws on a mismatch.
    switch (call->arg) {
        case ArgKind::None:
            if (!arg.is_null()) throw FieldError("operation '" + callName + "' takes no argument");
            b.arg = std::monostate{};
            break;
        case ArgKind::Number:
        {
            float number = 0.f;
            if (!jsonFloat(arg, number))
                throw FieldError("operation '" + callName + "' needs a finite number argument, got " + brief(arg));
            b.arg = number;
            break;
        }
        case ArgKind::Text:
            if (!arg.is_string()) throw FieldError("operation '" + callName + "' needs a text argument");
            b.arg = arg.get<std::string>();
            break;
        case ArgKind::Object:
            if (!arg.is_string()) throw FieldError("operation '" + callName + "' needs an object path argument");
            // Captures b by reference, so the binding must stay in place until resolve; its
            // argument is not usable before that.
            ctx.deferObjectRef(arg.get<std::string>(), [&b](SceneObject& o) { b.arg = Handle<SceneObject>(&o); });
            break;
    }
    const std::string target = j["target"].get<std::string>();
    // Having the right component can be checked only once the path is resolved, so the target is
    // set there and not with component and call.
    ctx.deferObjectRef(target, [&b, type, target](SceneObject& o) {
        for (const auto& c : o.components())
            if (type->isInstance(*c)) {
                b.target = Handle<SceneObject>(&o);
                return;
            }
        throw FieldError("binding target '" + target + "' has no component '" + type->name + "'");
    });
}

void FieldCodec<Binding>::copy(const Binding& s, Binding& d, const CloneMap& m) {
    // A target inside the copied tree becomes its copy; one outside it stays the same object.
    // component and call point into the registry and are shared.
    d.target = Handle<SceneObject>(m.map(s.target.get()));
    d.component = s.component;
    d.call = s.call;
    // An object argument needs the same remapping; numbers and texts are copied as they are.
    if (auto* h = std::get_if<Handle<SceneObject>>(&s.arg))
        d.arg = Handle<SceneObject>(m.map(h->get()));
    else
        d.arg = s.arg;
}

}  // namespace tw
