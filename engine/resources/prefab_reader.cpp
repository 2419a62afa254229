/*
 * Builds a detached object tree from authored JSON in two phases. The first recurses through the
 * nodes, making each object with its transform, then its components, then its children, while
 * steps that need the whole tree gather in one shared list. The second runs those steps against a
 * linker for the finished root. Both public functions use a fresh builder for each tree.
 */
#include "engine/resources/prefab_reader.h"

#include <string>

#include "engine/resources/authored_fields.h"
#include "engine/resources/component_registry.h"
#include "engine/resources/json_document.h"
#include "engine/resources/resource_path.h"

namespace engine {
namespace {

using nlohmann::json;

// One builder serves one Build: links_ is not cleared afterwards, so a second call would run the
// first tree's steps again.
class PrefabBuilder {
 public:
  explicit PrefabBuilder(std::string_view source) : source_(source) {}

  std::unique_ptr<GameObject> Build(const json& node, const std::string& pointer,
                                    std::string defaultName) {
    // The tree is owned here until it is returned, so an exception from reading or from a link
    // step releases it.
    std::unique_ptr<GameObject> root = ReadObject(node, pointer, std::move(defaultName));
    PrefabLinker linker(*root, source_);
    // A step may add further steps, so the list is walked by index.
    for (std::size_t i = 0; i < links_.size(); ++i) links_[i](linker);
    return root;
  }

 private:
  // Recurses depth first. `pointer` grows with each level, so the third child of the root's first
  // child reports faults under "/children/0/children/2".
  std::unique_ptr<GameObject> ReadObject(const json& node, const std::string& pointer,
                                         std::string defaultName) {
    AuthoredFields fields(node, source_, pointer, &links_);
    // The transform factory creates the object itself, so name and transform have to be read
    // before anything can be set on it.
    std::unique_ptr<GameObject> object =
        MakeWithTransform(fields, fields.String("name", std::move(defaultName)));
    object->SetTag(fields.String("tag", object->tag()));
    object->SetLayer(fields.Int("layer", 0));
    ReadComponents(fields, *object);
    if (const json* children = fields.Raw("children")) {
      if (!children->is_array()) fields.Fail("children", "expected an array");
      for (std::size_t i = 0; i < children->size(); ++i) {
        object->transform().AddChild(
            ReadObject((*children)[i], pointer + "/children/" + std::to_string(i), "GameObject"));
      }
    }
    // Last, so no hook of a component above runs on an object that is about to go inactive.
    object->SetActive(fields.Bool("active", true));
    // Has to follow every read of this object's keys, "active" included, or a valid key would
    // still count as unread.
    fields.RejectUnread();
    return object;
  }

  // Without a "transform" key the factory still gets a field reader, one over an empty object, so
  // the defaults come from the same code as for a written transform.
  std::unique_ptr<GameObject> MakeWithTransform(AuthoredFields& fields, std::string name) {
    static const json kNoFields = json::object();
    AuthoredFields* transform = fields.Nested("transform");
    AuthoredFields defaults(kNoFields, source_, fields.PointerOf("transform"), &links_);
    AuthoredFields& transformFields = transform ? *transform : defaults;
    const std::string type = transformFields.String("type", "Transform");
    const ComponentRegistry::TransformFactory* make =
        ComponentRegistry::Instance().FindTransformFactory(type);
    // The dereference below relies on Fail not returning.
    if (!make) transformFields.Fail("type", "unknown transform type '" + type + "'");
    return (*make)(std::move(name), transformFields);
  }

  void ReadComponents(AuthoredFields& fields, GameObject& object) {
    for (AuthoredFields* component : fields.NestedList("components")) {
      const std::string type = component->String("type", "");
      // The empty default makes a missing type and an empty one the same fault.
      if (type.empty()) component->Fail("type", "missing component type");
      const ComponentRegistry::ComponentReader* read =
          ComponentRegistry::Instance().FindComponentReader(type);
      if (!read) component->Fail("type", "unknown component type '" + type + "'");
      std::unique_ptr<Component> made = (*read)(*component);
      // Taken before `made` is moved away, because the enabled state is set through it after
      // attaching.
      auto* behaviour = dynamic_cast<Behaviour*>(made.get());
      const bool enabled = behaviour ? component->Bool("enabled", true) : true;
      object.AttachComponent(std::move(made));
      if (behaviour) behaviour->SetEnabled(enabled);
    }
  }

  std::string source_;
  PrefabLinkSteps links_;
};

}  // namespace

std::unique_ptr<GameObject> ReadPrefab(std::span<const std::uint8_t> bytes,
                                       std::string_view source) {
  // The empty pointer stands for the whole document.
  return PrefabBuilder(source).Build(ParseAuthoredJson(bytes, source), "",
                                     std::string(BareName(source)));
}

std::unique_ptr<GameObject> ReadObjectTree(const nlohmann::json& node, std::string_view source,
                                           const std::string& pointer, std::string defaultName) {
  return PrefabBuilder(source).Build(node, pointer, std::move(defaultName));
}

}  // namespace engine
