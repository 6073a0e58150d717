/*
 * Checks a template's name at load time but builds its prototype only in get(). load() stores the
 * file and field in where_, so an error raised much later can still point to them.
 */
#include "platform/template_ref.h"

#include "platform/assets.h"
#include "platform/engine.h"

namespace tw {

SceneObject& TemplateRef::get(Engine& engine) const {
    // A handle that reads null, on first use or later, leads to a fresh lookup by name.
    if (SceneObject* p = proto_.get()) return *p;
    if (name_.empty()) throw AssetError(where_ + ": no template named");
    try {
        SceneObject& p = engine.assets().prototype(name_);
        proto_ = Handle<SceneObject>(&p);
        return p;
    } catch (const AssetError& e) {
        throw AssetError(where_ + ": template '" + name_ + "': " + e.what());
    }
}

void FieldCodec<TemplateRef>::load(TemplateRef& t, const Json& j, LoadContext& ctx) {
    // Resetting first drops the old name and cached prototype, even when the new value is null or
    // rejected.
    t = TemplateRef();
    if (j.is_null()) return;
    if (!j.is_object() || j.size() != 1 || !j.contains("template") || !j["template"].is_string())
        throw FieldError("expected {\"template\": name}, got " + brief(j));
    const std::string& name = j["template"].get_ref<const std::string&>();
    try {
        Assets::checkTemplateName(name);
    } catch (const AssetError& e) {
        throw FieldError(e.what());
    }
    t.name_ = name;
    t.where_ = ctx.file() + ": " + ctx.where();
}

}  // namespace tw
