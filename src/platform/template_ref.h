#pragma once
// A template asset named by a field ({"template": name}) and built the first time it is used.
// A component that names many (one ball per skin) pays only for the ones it copies.
#include <string>

#include "platform/registry.h"

namespace tw {

class TemplateRef {
public:
    bool empty() const { return name_.empty(); }
    const std::string& name() const { return name_; }
    // The prototype, built on first use; throws AssetError naming the file and field that
    // named it, and the template's own file, object and field.
    SceneObject& get(Engine& engine) const;

private:
    friend struct FieldCodec<TemplateRef>;
    std::string name_;
    std::string where_;  // "file: object 'x': component 'y': field 'z'"
    mutable Handle<SceneObject> proto_;
};

// {"template": name}, like a template reference to an object; null leaves it empty.
template <>
struct FieldCodec<TemplateRef> {
    static const char* typeName() { return "template"; }
    static void load(TemplateRef& t, const Json& j, LoadContext& ctx);
    static void copy(const TemplateRef& s, TemplateRef& d, const CloneMap&) { d = s; }
};

}  // namespace tw
