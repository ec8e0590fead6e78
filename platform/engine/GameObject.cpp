/*
 * Creates scene objects, finds them by name, switches them on and off, moves them between scenes
 * and destroys them. A scene's objects list owns each object, parented or not, while the tree
 * itself is raw pointers between transforms, so a move or a destruction has to keep both in step.
 * Attach and SetActive pass activity on to the behaviours through RefreshLife, and DestroyNow runs
 * their last hooks before it frees anything.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/RuntimeState.h"
#include "platform/engine/SceneRevision.h"

namespace Engine {

namespace detail {

// Hands ownership to the caller, or null if the list does not hold the object. It searches the
// list that scene_ points to, so scene_ must be set and still name the owning scene.
std::unique_ptr<GameObject> TakeFromScene(GameObject* p_object) {
  auto& objects = p_object->scene_->objects;
  auto it =
      std::find_if(objects.begin(), objects.end(), [&](const auto& p_owned) { return p_owned.get() == p_object; });
  if (it == objects.end()) return nullptr;
  std::unique_ptr<GameObject> taken = std::move(*it);
  objects.erase(it);
  return taken;
}

// Moves the object, then its children; the transform links stay as they are. The object must leave
// the old list before scene_ changes, since TakeFromScene searches through scene_.
void MoveTree(GameObject* p_root, SceneData* p_target) {
  if (p_root->scene_ == p_target) return;
  std::unique_ptr<GameObject> owned = TakeFromScene(p_root);
  if (!owned) return;
  p_root->scene_ = p_target;
  p_target->objects.push_back(std::move(owned));
  MarkSceneChanged();
  for (Transform* child : p_root->transform()->Children()) MoveTree(child->gameObject(), p_target);
}

}  // namespace detail

GameObject::GameObject(std::string p_name, detail::SceneData* p_scene) : scene_(p_scene) {
  name(std::move(p_name));
  // The transform bypasses Attach and goes in first; components_ owns it and transform_ is a plain
  // pointer to it.
  auto transform = std::make_unique<Transform>();
  transform_ = transform.get();
  transform_->gameObject_ = this;
  components_.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string p_name) {
  Runtime* runtime = Runtime::Current();
  if (!runtime) {
    Log::Error("GameObject::Create needs a running engine.");
    return nullptr;
  }
  detail::SceneData* scene = runtime->CreationScene();
  std::unique_ptr<GameObject> object(new GameObject(std::move(p_name), scene));
  GameObject* raw = object.get();
  scene->objects.push_back(std::move(object));
  MarkSceneChanged();
  return raw;
}

GameObject* GameObject::Create(std::string p_name, Transform* p_parent) {
  GameObject* object = Create(std::move(p_name));
  if (object && p_parent) object->transform_->SetParent(p_parent);
  return object;
}

GameObject* GameObject::Find(std::string_view p_name) {
  Runtime* runtime = Runtime::Current();
  if (!runtime) return nullptr;
  for (detail::SceneData* scene : runtime->LoadedScenes()) {
    for (const auto& object : scene->objects) {
      // Objects being destroyed stay in the list while their last hooks run, and destroyed_ hides
      // them from a search made there. The walk up the parents is the costliest test, so it comes
      // last.
      if (!object->destroyed_ && object->name() == p_name && object->activeInHierarchy()) return object.get();
    }
  }
  return nullptr;
}

Scene GameObject::scene() const {
  Runtime* runtime = Runtime::Current();
  return runtime && scene_ ? runtime->MakeScene(*scene_) : Scene();
}

bool GameObject::activeInHierarchy() const {
  for (const Transform* at = transform_; at; at = at->parent()) {
    if (!at->gameObject()->activeSelf_) return false;
  }
  return true;
}

void GameObject::SetActive(bool p_active) {
  if (activeSelf_ == p_active || destroyed_) return;
  activeSelf_ = p_active;
  MarkSceneChanged();
  RefreshLifeTree();
}

void GameObject::RefreshLifeTree() {
  // Copies: a hook may add components or children while we walk.
  std::vector<Behaviour*> behaviours;
  for (const auto& component : components_) {
    if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) behaviours.push_back(behaviour);
  }
  // A Ref reads as missing once its target is freed, so a hook may also remove a behaviour that is
  // still to come.
  std::vector<Ref<Behaviour>> refs(behaviours.begin(), behaviours.end());
  for (auto& behaviour : refs) {
    if (behaviour) behaviour->RefreshLife();
  }
  std::vector<Ref<Transform>> children(transform_->Children().begin(), transform_->Children().end());
  for (auto& child : children) {
    if (child) child->gameObject()->RefreshLifeTree();
  }
}

void GameObject::Attach(std::unique_ptr<Component> p_component) {
  Component* component = p_component.get();
  component->gameObject_ = this;
  components_.push_back(std::move(p_component));
  MarkSceneChanged();
  if (auto* behaviour = dynamic_cast<Behaviour*>(component)) {
    Runtime* runtime = Runtime::Current();
    if (runtime) runtime->AddBehaviour(behaviour);
    // A behaviour with wakePending_ set gets no hooks here; the flag is read only after
    // AddBehaviour has run.
    if (!behaviour->wakePending_) behaviour->RefreshLife();
  }
}

void GameObject::Detach(Component* p_component) {
  auto it = std::find_if(components_.begin(), components_.end(),
                         [&](const auto& p_owned) { return p_owned.get() == p_component; });
  if (it != components_.end()) components_.erase(it);
  MarkSceneChanged();
}

void GameObject::DestroyNow() {
  if (destroyed_) return;
  MarkSceneChanged();
  Runtime* runtime = Runtime::Current();

  // Every object below this one, children before their parent, later siblings first.
  std::vector<GameObject*> doomed;
  auto collect = [&](auto&& p_self, GameObject* p_at) -> void {
    const auto& children = p_at->transform_->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) p_self(p_self, (*it)->gameObject());
    doomed.push_back(p_at);
  };
  // For a root with children A and B, where B has a child C, the order is C, B, A, root.
  collect(collect, this);
  // Set on the whole tree before any hook runs, so a hook that destroys one of these objects again
  // returns at the first check.
  for (GameObject* object : doomed) object->destroyed_ = true;

  // First every behaviour is disabled, then every awoken one hears OnDestroy.
  for (GameObject* object : doomed) {
    for (auto& component : object->components_) {
      if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) behaviour->Disable();
    }
  }
  for (GameObject* object : doomed) {
    for (auto it = object->components_.rbegin(); it != object->components_.rend(); ++it) {
      if (auto* behaviour = dynamic_cast<Behaviour*>(it->get())) behaviour->Finish();
    }
  }

  if (Transform* parent = transform_->parent_) std::erase(parent->children_, transform_);
  transform_->parent_ = nullptr;
  // Freeing the objects frees their components; Refs to any of them now read as missing.
  std::vector<std::unique_ptr<GameObject>> owned;
  // Taking an object only moves it here, so the whole tree leaves the scene before anything is
  // freed. The vector frees them at the closing brace, this object among them, so no member may be
  // used after that.
  owned.reserve(doomed.size());
  for (GameObject* object : doomed) owned.push_back(detail::TakeFromScene(object));
  (void)runtime;
}

}  // namespace Engine
