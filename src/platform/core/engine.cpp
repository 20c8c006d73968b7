/*
 * Keeps a flat list of scene objects in creation order and drives their components through waking,
 * starting, updating and removal, with scene loading on top. Creation and activation queue
 * components in pendingWake_ and pendingStart_, which endBuild() and frame() drain. destroy() and
 * removeComponent() only mark and queue; flushDestroyed() carries them out late in the frame, so
 * raw pointers held by the frame's loops stay usable until then. A requested load waits in
 * pendingLoad_ until images, sounds and load waits report ready, then unloadScene() and
 * buildScene() run back to back. Apart from post(), which takes a lock, the methods here touch
 * shared state without one.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <unordered_set>

#include "platform/ads/ads_sdk.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics2d.h"
#include "platform/overlay/parental_gate.h"
#include "platform/rating/rating_popup.h"
#include "platform/schedule/scheduler.h"
#include "platform/services/record_file.h"
#include "platform/tween/tween_system.h"

namespace hh {

namespace {
// Points references inside a copy at the copy instead of the original.
class RefRemapper : public RefFieldVisitor {
public:
    explicit RefRemapper(const std::unordered_map<const GameObject*, GameObject*>& map) : map_(map) {}
    using RefFieldVisitor::field;
    void field(const char*, ObjectRef& r) override { remap(r); }
    void field(const char*, std::vector<ObjectRef>& v) override {
        for (auto& r : v) remap(r);
    }

private:
    // A reference whose target is not in the map, such as one to an object outside the copied
    // tree, keeps pointing where it did.
    void remap(ObjectRef& r) {
        auto it = map_.find(r.get());
        if (it != map_.end()) r = ObjectRef(it->second);
    }
    const std::unordered_map<const GameObject*, GameObject*>& map_;
};

// Parent before children, depth first; the object itself is included, so the result is never
// empty.
void collectSubtree(GameObject* obj, std::vector<GameObject*>& out) {
    out.push_back(obj);
    Transform& t = obj->transform();
    for (int i = 0; i < t.childCount(); ++i) collectSubtree(&t.child(i)->gameObject(), out);
}
}  // namespace

Engine::Engine()
    : store_(std::make_unique<KeyValueStore>()),
      records_(std::make_unique<RecordStore>()),
      audio_(std::make_unique<SilentAudioDevice>()),
      tweens_(std::make_unique<TweenSystem>(*this)),
      scheduler_(std::make_unique<Scheduler>()),
      physics2d_(std::make_unique<Physics2DWorld>(*this)),
      ads_(std::make_unique<SimulatedAdNetwork>(*this)),
      rating_(std::make_unique<RatingPopup>(*this)),
      gate_(std::make_unique<ParentalGate>(*this)),
      triggers_(std::make_unique<TriggerContacts>()) {
    // The text is only put together when somebody listens, so logging without a trace listener
    // costs no string.
    log_.addListener([this](LogLevel level, std::string_view text) {
        if (traceListeners_.empty()) return;
        std::string e = level == LogLevel::error ? "log error " : "log info ";
        e += text;
        trace(e);
    });
    app_.traceHook = [this](const std::string& e) { trace(e); };
}

Engine::~Engine() {
    // Scripts' destruction steps may still reach services, so objects go first.
    std::vector<GameObject*> roots;
    // Only roots are collected, because destroyNow() walks down to the children itself.
    for (GameObject* o : order_)
        if (!o->transform().parent()) roots.push_back(o);
    destroyNow(roots);
    // The members are still alive here, so the objects' memory goes while the services exist
    // instead of during member destruction.
    graveyard_.clear();
    scheduler_->clear();
    // While the log's listeners and the trace still exist: the last try at a
    // write that failed (a copy holding the lock, a full disk) reports here.
    store_->close();
    records_->close();
}

// Switching on restarts nothing: sources silenced earlier stay silent until something plays them.
// Music sources are passed over when switching off.
void Engine::setSoundsOn(bool on) {
    soundsOn_ = on;
    if (on) return;
    for (GameObject* o : order_)
        for (const auto& c : o->components_)
            if (auto* a = dynamic_cast<AudioSource*>(c.get()); a && !a->music) a->silence();
}

// The previous store is destroyed by this assignment, so a reference taken from store() earlier
// must not be used afterwards. The same holds for records and ads below.
void Engine::setStore(std::unique_ptr<KeyValueStore> s) { store_ = std::move(s); }
void Engine::setRecords(std::unique_ptr<RecordStore> r) { records_ = std::move(r); }
void Engine::setAds(std::unique_ptr<AdsSdk> ads) { ads_ = std::move(ads); }

// The loop walks the listener vector itself, so a listener must not add another one from inside
// its call.
void Engine::trace(std::string_view event) {
    for (auto& l : traceListeners_) l(event);
}

void Engine::post(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(fn));
}

// ---- objects ---------------------------------------------------------------------

GameObject* Engine::createObject(std::string name, Transform* parent) {
    // A null key makes indexName() look the name up.
    return createObject(std::move(name), nullptr, parent);
}

// The key is not checked against the name: with the key of another name, find() would return the
// object under that other name.
GameObject* Engine::createObject(std::string name, NameKey key, Transform* parent) {
    auto obj = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = obj.get();
    // owned_ holds the lifetime and order_ the sequence in which frames visit objects.
    // destroyNow() has to take an object out of both.
    owned_.push_back(std::move(obj));
    order_.push_back(raw);
    indexName(raw, key);
    if (parent) raw->transform().setParent(parent, false);
    return raw;
}

// A string is only made when the name is new. The map may rehash on insertion, but that leaves its
// elements where they are, so the returned address holds.
Engine::NameKey Engine::nameKey(std::string_view name) {
    auto it = byName_.find(name);
    if (it == byName_.end()) it = byName_.emplace(std::string(name), std::vector<GameObject*>{}).first;
    return &it->second;  // entries are never erased, so this stays valid
}

void Engine::indexName(GameObject* obj, NameKey key) {
    if (!key) key = nameKey(obj->name());
    key->push_back(obj);
    // The object remembers its list, so that leaving the index later needs no lookup by name.
    obj->sameName_ = key;
}

// A name's entry stays when its last object goes: scenes reuse names, and a
// load then neither frees nor makes the entry again.
void Engine::unindexName(GameObject* obj) {
    std::vector<GameObject*>* v = obj->sameName_;
    // Null means the object is already out of the index, which makes a second call harmless.
    if (!v) return;
    v->erase(std::remove(v->begin(), v->end(), obj), v->end());
    obj->sameName_ = nullptr;
}

// With several objects of one name, the one indexed first wins, provided it is active and not
// about to be destroyed.
GameObject* Engine::find(std::string_view name) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) return nullptr;
    for (GameObject* o : it->second)
        if (!o->pendingDestroy() && o->activeInHierarchy()) return o;
    return nullptr;
}

GameObject* Engine::findAny(std::string_view name) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) return nullptr;
    for (GameObject* o : it->second)
        if (!o->pendingDestroy()) return o;
    return nullptr;
}

// Among enabled cameras tagged "MainCamera" the greatest depth wins, and on a tie the one created
// earlier, because the comparison is strict: depths 0, 2, 2 give the second. Without a tagged one,
// the first enabled camera in creation order is taken, whatever its depth. Null when there is
// none.
Camera* Engine::mainCamera() const {
    Camera* first = nullptr;
    Camera* tagged = nullptr;
    for (GameObject* o : order_) {
        // Asked several times a frame (pointer rays, touch areas, the draw list):
        // only objects that ever had a camera are looked into.
        if (!(o->componentRoles() & kRoleCamera)) continue;
        if (!o->activeInHierarchy() || o->pendingDestroy()) continue;
        if (auto* c = o->getComponent<Camera>()) {
            if (!c->enabled()) continue;
            if (o->compareTag("MainCamera") && (!tagged || c->depth > tagged->depth)) tagged = c;
            if (!first) first = c;
        }
    }
    return tagged ? tagged : first;
}

GameObject* Engine::instantiate(const GameObject& original) {
    std::unordered_map<const GameObject*, GameObject*> map;
    // Holds back awake() until endBuild() below, so that no component wakes while its references
    // still point into the original.
    beginBuild();
    // Copy the tree first so that every component sees its whole copy when it wakes.
    std::function<GameObject*(const GameObject&, Transform*)> copy = [&](const GameObject& src, Transform* parent) {
        GameObject* dst = createObject(src.name(), parent);
        dst->setTag(src.tag());
        // Set directly, without activationChanged(): the copy has no components yet that would
        // need to be told.
        dst->active_ = src.active_;
        dst->transform().setLocalPosition(src.transform().localPosition());
        dst->transform().setLocalEulerAngles(src.transform().localEulerAnglesRaw());
        dst->transform().setLocalScale(src.transform().localScale());
        // Noted for each copied object, since components anywhere in the tree may refer to any
        // other object in it.
        map[&src] = dst;
        for (const auto& c : src.components())
            if (!c->pendingRemoval()) dst->addComponent(c->clone());
        const Transform& t = src.transform();
        for (int i = 0; i < t.childCount(); ++i) copy(t.child(i)->gameObject(), &dst->transform());
        return dst;
    };
    GameObject* root = copy(original, nullptr);
    // The copy has no parent, so the original's world position and angles are applied over the
    // local ones. Scale is not converted: a child of local scale 1 under a parent of scale 2
    // becomes a root of scale 1.
    root->transform().setPosition(original.transform().position());
    root->transform().setEulerAngles(original.transform().eulerAngles());
    RefRemapper remap(map);
    for (auto& [src, dst] : map)
        for (const auto& c : dst->components()) c->fields(remap);
    // Wakes the copy, unless an outer build is still open; then it wakes when that one ends.
    endBuild();
    return root;
}

// The position is set after the copy is made, so awake() and onEnable() have already run at the
// original's position, unless a surrounding build holds them back.
GameObject* Engine::instantiate(const GameObject& original, Vec3 worldPosition) {
    GameObject* root = instantiate(original);
    root->transform().setPosition(worldPosition);
    return root;
}

// The whole subtree is marked at once, which hides it from find() and from the rest of the frame's
// steps. Only the top is queued, as destroyNow() gathers the children again. A second call on a
// marked object does nothing.
void Engine::destroy(GameObject* obj) {
    if (!obj || obj->pendingDestroy_) return;
    std::vector<GameObject*> sub;
    collectSubtree(obj, sub);
    for (GameObject* o : sub) o->pendingDestroy_ = true;
    pendingDestroy_.push_back(obj);
}

void Engine::removeComponent(Component* c) {
    if (!c || c->removed_) return;
    // The flag takes effect immediately: messages, updates and starts skip the component, although
    // its memory stays until flushDestroyed().
    c->removed_ = true;
    pendingRemove_.push_back(c);
}

void Engine::dontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    // unloadScene() reads persistent_ on root objects only, so a child has to leave its parent
    // first or it would go with it.
    if (obj->transform().parent()) obj->transform().setParent(nullptr, true);
    obj->persistent_ = true;
}

void Engine::markTemplate(GameObject* obj) {
    if (obj) obj->template_ = true;
}

bool Engine::sendMessage(GameObject* target, std::string_view method, std::optional<int32_t> arg,
                         bool reportMissing) {
    if (!target || method.empty()) return false;
    bool ran = false;
    auto& comps = target->components_;
    // By index and with the size read anew each time, because a called method may add components
    // to this same object, which can move the vector's storage.
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (c->removed_) continue;
        const MessageTable* table = c->messages();
        if (const MessageEntry* e = table ? table->find(method) : nullptr) {
            e->call(*c, arg);
            ran = true;
        }
    }
    if (!ran) noReceiver(*target, method, reportMissing);
    return ran;
}

// Uses the same lookup as sendMessage(), so true means that a message sent now would run.
bool Engine::receives(const GameObject* target, std::string_view method) const {
    if (!target || method.empty()) return false;
    for (const auto& c : target->components_) {
        if (c->removed_) continue;
        const MessageTable* table = c->messages();
        if (table && table->find(method)) return true;
    }
    return false;
}

// Strict mode writes the error even when reportMissing is false; outside it, the flag alone
// decides whether anything is written.
void Engine::noReceiver(const GameObject& target, std::string_view method, bool reportMissing) {
    std::string line = "message " + std::string(method) + " has no receiver on \"" + target.name() + "\"";
    if (strictMessages_)
        log_.error(line);
    else if (reportMissing)
        log_.info(line);
}

// ---- lifecycle -------------------------------------------------------------------

void Engine::beginBuild() { ++building_; }

// Builds nest, and only the outermost end wakes anything: with instantiate() inside a scene build
// the count goes 1, 2, 1, 0, and the copies wake at 0 with the rest.
void Engine::endBuild() {
    if (building_ > 0) --building_;
    if (building_ > 0) return;
    std::vector<Component*> wakeList;
    // Swapped out first, since awake() may open a build of its own, which would add to
    // pendingWake_ while it is being walked.
    wakeList.swap(pendingWake_);
    // Tested just before each wake, as an earlier awake() in the list may have removed, destroyed
    // or deactivated this one. A component on an inactive object is dropped here;
    // activationChanged() wakes it once the object becomes active.
    for (Component* c : wakeList)
        if (!c->removed_ && !c->owner_->pendingDestroy_ && c->owner_->activeInHierarchy()) wake(c);
}

void Engine::onAttached(Component* c) {
    if (building_ > 0) {
        pendingWake_.push_back(c);
        return;
    }
    // On an inactive object nothing happens yet; its first activation does the waking.
    if (c->owner_->activeInHierarchy()) wake(c);
}

// The order is awake(), onEnable(), then a place in the start queue. start() itself is left to
// runStarts().
void Engine::wake(Component* c) {
    if (c->awoken_) return;
    // Set before the call, so that an activation change made inside awake() cannot wake the
    // component a second time.
    c->awoken_ = true;
    c->awake();
    // All read again after awake(), which may have disabled or removed the component, deactivated
    // its object, or already brought about onEnable().
    if (c->enabled_ && !c->removed_ && c->owner_->activeInHierarchy() && !c->enabledNotified_) {
        c->enabledNotified_ = true;
        c->onEnable();
    }
    // Queued even when disabled: runStarts() drops it then, and componentEnabledChanged() queues
    // it again.
    pendingStart_.push_back(c);
}

// Tells the components below obj whose effective state changed. enabledNotified_ records the last
// notice given, so onEnable() and onDisable() alternate and neither comes twice in a row.
void Engine::activationChanged(GameObject* obj, bool nowActive) {
    // The objects are gathered before any notice goes out, because handlers may change the
    // hierarchy that is being walked.
    std::vector<GameObject*> sub;
    std::function<void(GameObject*)> walk = [&](GameObject* o) {
        if (o != obj && !o->active_) return;  // stays inactive below an inactive child
        sub.push_back(o);
        Transform& t = o->transform();
        for (int i = 0; i < t.childCount(); ++i) walk(&t.child(i)->gameObject());
    };
    walk(obj);
    for (GameObject* o : sub) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->removed_) continue;
            if (nowActive) {
                if (!c->awoken_) {
                    if (building_ == 0) wake(c);
                } else {
                    if (c->enabled_ && !c->enabledNotified_) {
                        c->enabledNotified_ = true;
                        c->onEnable();
                    }
                    // May queue a component that is already in the list; runStarts() lets the
                    // second entry pass because started_ is set by then.
                    if (!c->started_) pendingStart_.push_back(c);
                }
            } else if (c->enabledNotified_) {
                c->enabledNotified_ = false;
                c->onDisable();
            }
        }
    }
}

void Engine::componentEnabledChanged(Component* c) {
    // Nothing to tell yet in these cases: wake() and activationChanged() read enabled_ themselves
    // when their turn comes.
    if (!c->awoken_ || c->removed_ || !c->owner_->activeInHierarchy()) return;
    if (c->enabled_) {
        if (!c->enabledNotified_) {
            c->enabledNotified_ = true;
            c->onEnable();
        }
        if (!c->started_) pendingStart_.push_back(c);
    } else if (c->enabledNotified_) {
        c->enabledNotified_ = false;
        c->onDisable();
    }
}

void Engine::runStarts() {
    std::vector<Component*> list;
    // The queue is emptied before the first start(), so components queued by a start() wait for
    // the next frame's pass.
    list.swap(pendingStart_);
    for (Component* c : list) {
        if (c->started_ || c->removed_ || c->owner_->pendingDestroy_) continue;
        if (!c->isActiveAndEnabled()) continue;  // queued again when it becomes active
        c->started_ = true;
        c->start();
    }
}

// Gives presses, drags and releases to the object under the pointer when the press began. That
// object keeps them until the release, even if the pointer moves off it.
void Engine::runPointer() {
    auto sendAll = [](GameObject* o, void (Component::*step)()) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->started_ && c->isActiveAndEnabled()) (c->*step)();
        }
    };
    auto release = [&] {
        if (GameObject* o = pointerTarget_.get(); o && !o->pendingDestroy_) sendAll(o, &Component::onMouseUp);
        pointerTarget_ = ObjectRef();
    };
    // A release that ended the previous press comes before this frame's new press.
    bool released = input_.mouseButtonUp();
    // With release and new press in one frame, order matters. Release first: the old target gets
    // onMouseUp here, then the press below picks its own. Press first, a quick tap: onMouseDown
    // runs below and onMouseUp follows at the end.
    if (released && input_.releasedBeforePress()) {
        release();
        released = false;
    }
    if (input_.mouseButtonDown()) {
        // Cleared before the pick, so that a press which hits nothing sends its drag and release
        // to nobody.
        pointerTarget_ = ObjectRef();
        if (Camera* cam = mainCamera()) {
            Vec2 m = input_.mousePosition();
            Vec3 w = cam->screenToWorld({m.x, m.y, 0}, screen_);
            // The ray starts at the camera's depth, at the world point under the pointer, and runs
            // straight along +z.
            Ray ray{{w.x, w.y, cam->transform().position().z}, {0, 0, 1}};
            if (auto hit = physics::pick(*this, ray)) {
                pointerTarget_ = ObjectRef(&hit->collider->gameObject());
                sendAll(pointerTarget_.get(), &Component::onMouseDown);
            }
        }
    } else if (input_.mouseButton()) {
        if (GameObject* o = pointerTarget_.get(); o && !o->pendingDestroy_) sendAll(o, &Component::onMouseDrag);
    }
    if (released) release();
}

void Engine::frame(float realDelta, const std::vector<InputEvent>& events) {
    // Negative times become 0, and a long stall counts as one frame of at most kMaxFrame.
    realDelta = std::clamp(realDelta, 0.f, Time::kMaxFrame);
    time_.frameCount++;
    time_.unscaledDeltaTime = realDelta;
    // Only deltaTime and time follow the scale: 0.02 s at scale 0.5 adds 0.01 to time and 0.02 to
    // realtime. At scale 0 the frame still runs, with a deltaTime of 0.
    time_.deltaTime = realDelta * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.realtime += realDelta;

    // 1. notifications from other threads
    std::vector<std::function<void()>> queued;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        // Taken out under the lock and run without it, so a queued function may call post() itself
        // without a deadlock; its new entry runs next frame.
        queued.swap(queue_);
    }
    for (auto& fn : queued) fn();
    store_->reportProblems();  // what the settings writer ran into
    records_->reportProblems();
    freeSome(24);

    // 2. An ad on screen lies over the game: it takes the presses that land on it.
    std::vector<InputEvent> routed(events);
    // The three overlays work in turn on one copied list, and only then does the game's input see
    // it.
    ads_->takePresses(routed, screen_);
    gate_->takePresses(routed, screen_);
    rating_->takePresses(routed, screen_);
    input_.beginFrame(routed);
    // Before the updates, so a component started here gets its first update() in this same frame.
    runStarts();                               // 3
    physics2d_->step(time_.deltaTime);         // 4
    triggers_->step(*this);
    runPointer();                              // 5
    // Objects created during the updates join the end of order_ and are reached by this loop, but
    // their components have not started, so their first update() comes next frame.
    for (size_t i = 0; i < order_.size(); ++i) {  // 6
        GameObject* o = order_[i];
        if (o->pendingDestroy_ || !o->activeInHierarchy()) continue;
        for (size_t j = 0; j < o->components_.size(); ++j) {
            Component* c = o->components_[j].get();
            if (c->started_ && c->enabled_ && !c->removed_ && !c->noUpdate_) c->update();
        }
    }
    scheduler_->advance(time_.deltaTime, realDelta, time_.frameCount);  // 7
    tweens_->advance(time_.deltaTime);                                   // 8
    for (size_t i = 0; i < order_.size(); ++i) {                         // 9
        GameObject* o = order_[i];
        if (o->pendingDestroy_ || !o->activeInHierarchy()) continue;
        for (size_t j = 0; j < o->components_.size(); ++j) {
            Component* c = o->components_[j].get();
            if (c->started_ && c->enabled_ && !c->removed_ && !c->noLateUpdate_) c->lateUpdate();
        }
    }
    // After the last step that walks objects, so none of those loops meets a freed component.
    flushDestroyed();  // 10
    if (pendingLoad_) {
        // A background request made during frame N sets the delay to 1: the end of frame N counts
        // it down to 0, and the end of frame N+1 is the first to ask whether the scene is ready.
        // loadScene() sets 0 and is asked in the same frame.
        if (asyncDelay_ > 0) {
            --asyncDelay_;
        } else if (nextSceneReady(*pendingLoad_)) {
            std::string name = *pendingLoad_;
            // Cleared before the build, so that a load requested by the new scene as it wakes is
            // kept for a later frame.
            pendingLoad_.reset();
            unloadScene();
            buildScene(name);
        }
    }
}

void Engine::flushDestroyed() {
    // Removal steps may ask for more removals; keep going until none are left.
    while (!pendingRemove_.empty() || !pendingDestroy_.empty()) {
        std::vector<Component*> removals;
        // Swapped out because onDisable() and onDestroy() may queue further removals, which the
        // outer loop then picks up.
        removals.swap(pendingRemove_);
        for (Component* c : removals) {
            GameObject* o = c->owner_;
            if (o->pendingDestroy_) continue;  // goes with its object
            if (c->enabledNotified_) {
                c->enabledNotified_ = false;
                c->onDisable();
            }
            c->onDestroy();
            scheduler_->forget(c);  // its routines, delayed calls and colour tweens end with it
            tweens_->forget(*c);
            // The queues hold raw pointers, so the component must be out of both before the erase
            // below frees it.
            pendingStart_.erase(std::remove(pendingStart_.begin(), pendingStart_.end(), c), pendingStart_.end());
            pendingWake_.erase(std::remove(pendingWake_.begin(), pendingWake_.end(), c), pendingWake_.end());
            auto& v = o->components_;
            v.erase(std::remove_if(v.begin(), v.end(), [c](const auto& p) { return p.get() == c; }), v.end());
        }
        std::vector<GameObject*> doomed;
        doomed.swap(pendingDestroy_);
        destroyNow(doomed);
    }
}

// Runs in two stages: first the components' last calls, while every object and link is still
// intact, then the clearing of every list that mentions the objects.
void Engine::destroyNow(const std::vector<GameObject*>& roots) {
    // One pass over the engine's lists for the whole batch: a scene unload
    // destroys every root at once. A root may lie inside another's subtree.
    std::vector<GameObject*> sub;
    std::vector<GameObject*> stack;
    for (GameObject* r : roots) {
        if (r->dying_) continue;
        stack.push_back(r);
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            if (o->dying_) continue;  // a root already taken with its subtree
            o->dying_ = true;
            sub.push_back(o);
            for (GameObject* c : o->transform_.children_) stack.push_back(c);
        }
    }
    if (sub.empty()) return;
    // The walk above visits objects in stack order; sorting by slot gives the last calls below
    // their order.
    std::sort(sub.begin(), sub.end(), [](GameObject* a, GameObject* b) { return a->slot() < b->slot(); });
    // Marked as a batch before the first call, so that a find() made from onDestroy() does not
    // return an object that is about to go.
    for (GameObject* o : sub) o->pendingDestroy_ = true;
    for (GameObject* o : sub)
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->enabledNotified_) {
                c->enabledNotified_ = false;
                c->onDisable();
            }
            // A component that was never woken gets no onDestroy().
            if (c->awoken_) c->onDestroy();
        }
    auto doomed = [](Component* c) { return c->owner_->pendingDestroy_; };
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), doomed), pendingStart_.end());
    pendingWake_.erase(std::remove_if(pendingWake_.begin(), pendingWake_.end(), doomed), pendingWake_.end());
    pendingRemove_.erase(std::remove_if(pendingRemove_.begin(), pendingRemove_.end(), doomed), pendingRemove_.end());
    // Tests dying_, not pendingDestroy_: an object that one of the calls above passed to destroy()
    // is marked but not part of this batch, and must stay queued for the next round of
    // flushDestroyed().
    pendingDestroy_.erase(std::remove_if(pendingDestroy_.begin(), pendingDestroy_.end(),
                                         [](GameObject* g) { return g->dying_; }),
                          pendingDestroy_.end());
    auto dying = [](GameObject* g) { return g->dying_; };
    for (GameObject* o : sub) {
        GameObject* parent = o->transform_.parent_;
        // Only the top of a dying subtree is unlinked from its surviving parent. Links inside the
        // subtree go with it.
        if (parent && !parent->dying_) {
            auto& sib = parent->transform_.children_;
            sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
            o->transform_.parent_ = nullptr;
        }
        // The first of a name's objects takes all of them out of its list, so
        // a run's dozens of copies cost one pass, not one each.
        if (std::vector<GameObject*>* v = o->sameName_) v->erase(std::remove_if(v->begin(), v->end(), dying), v->end());
        o->sameName_ = nullptr;
    }
    order_.erase(std::remove_if(order_.begin(), order_.end(), [](GameObject* g) { return g->dying_; }), order_.end());
    // Handles dangle now; the memory goes over the next frames (freeSome).
    for (auto& p : owned_)
        if (p->dying_) {
            p->releaseSlot();
            // The move leaves a null in owned_, which the erase below sweeps out in one pass.
            graveyard_.push_back(std::move(p));
        }
    owned_.erase(std::remove(owned_.begin(), owned_.end(), nullptr), owned_.end());
}

// Takes from the end, so nothing has to shift. With 60 objects waiting and 24 a frame, 36, then
// 12, then none remain.
void Engine::freeSome(size_t n) {
    n = std::min(n, graveyard_.size());
    graveyard_.erase(graveyard_.end() - static_cast<std::ptrdiff_t>(n), graveyard_.end());
}

// ---- scenes ----------------------------------------------------------------------

int Engine::buildIndexOf(std::string_view name) const {
    for (size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i] == name) return static_cast<int>(i);
    return -1;
}

const std::string& Engine::sceneAfter(std::string_view name) const {
    static const std::string none;
    // Written as i + 1 < size so that an empty list does not wrap the unsigned size below zero.
    // The last scene has no successor and falls through to the empty string.
    for (size_t i = 0; i + 1 < playOrder_.size(); ++i)
        if (playOrder_[i] == name) return playOrder_[i + 1];
    return none;
}

void Engine::loadScene(std::string_view name) {
    // A later request in the same frame replaces an earlier one; only the last is loaded.
    pendingLoad_ = loadFilter_ ? loadFilter_->redirect(std::string(name)) : std::string(name);
    asyncDelay_ = 0;
    app_.askReachabilityAhead();  // the next scene's ad break reads it as it wakes
}

void Engine::loadScene(int buildIndex) {
    // An empty entry in the build list holds its index but counts as no scene.
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size()) || buildList_[buildIndex].empty()) {
        log_.error("no scene at build index " + std::to_string(buildIndex));
        return;
    }
    loadScene(buildList_[static_cast<size_t>(buildIndex)]);
}

void Engine::loadSceneAsync(std::string_view name) {
    pendingLoad_ = loadFilter_ ? loadFilter_->redirect(std::string(name)) : std::string(name);
    asyncDelay_ = 1;
    app_.askReachabilityAhead();
}

bool Engine::loadSceneNow(std::string_view name) {
    // Nothing waits here (start-up, tests), but the work starts: a sound
    // played before its decode is done waits for that decode only.
    if (const ScenePlan* plan = planFor(std::string(name)))
        for (auto& w : loadWaits_) w.second(*plan);
    app_.askReachabilityAhead();
    app_.awaitReachability();
    // Objects already marked for destruction go first, including persistent ones, which
    // unloadScene() would pass over.
    flushDestroyed();
    unloadScene();
    return buildScene(std::string(name));
}

void Engine::unloadScene() {
    std::vector<GameObject*> roots;
    for (GameObject* o : order_)
        if (!o->transform().parent() && !o->persistent_) roots.push_back(o);
    destroyNow(roots);
    // The pressed object may be gone, so a drag or release in the next scene starts without a
    // target.
    pointerTarget_ = ObjectRef();
    // What survives keeps its images; the old scene's go when the next one holds its own.
    textures_.hold("persistent", imagesDrawnBy(true));
    textures_.drop(TextureRegistry::kDrawnOwner);
}

namespace {
// Two holders, so that images stay held across the switch: the waiting load holds them as
// "loading", and buildScene() takes them over as "scene" before it drops the first.
const char* const kLoadingOwner = "loading";
const char* const kSceneOwner = "scene";
}  // namespace

bool Engine::nextSceneImagesReady(const std::string& name) {
    if (!sceneCollections_ || textures_.decodeMode() != TextureRegistry::Decode::background) return true;
    const std::vector<TextureId>& ids = plannedImages(name);
    textures_.hold(kLoadingOwner, ids);
    return textures_.ready(ids);
}

// Null when nobody gets anything ready ahead (headless runs): no plan is made.
const ScenePlan* Engine::planFor(const std::string& name) {
    if (!planner_ || (loadWaits_.empty() && !audio_->prepares())) return nullptr;
    // Runs once per requested scene, though asked each frame of the wait. A planner that returns
    // null is remembered too and is not asked again.
    if (planned_ != name) {
        plan_ = planner_(name);
        planned_ = name;
        std::vector<AudioDevice::Prepared> sounds;
        if (plan_)
            for (const ScenePlan::Sound& s : plan_->sounds)
                if (const AudioClip* c = clips_.find(s.clip)) sounds.push_back({*c, s.music});
        audio_->prepare(sounds);
    }
    return plan_.get();
}

bool Engine::nextSceneReady(const std::string& name) {
    bool ready = app_.reachabilityAnswered();
    // The call stands to the left of && so that decoding gets going even while the reachability
    // answer is still out.
    ready = nextSceneImagesReady(name) && ready;
    const ScenePlan* plan = planFor(name);
    if (!plan) return ready;
    ready = audio_->prepared() && ready;
    // Every wait is asked each frame, so that all of them work at once.
    for (auto& w : loadWaits_) ready = w.second(*plan) && ready;
    return ready;
}

// Tokens count up from 1 and are not handed out again, so an old token cannot remove somebody
// else's wait.
int Engine::addLoadWait(LoadWait w) {
    loadWaits_.emplace_back(nextLoadWait_, std::move(w));
    return nextLoadWait_++;
}

void Engine::removeLoadWait(int token) {
    loadWaits_.erase(std::remove_if(loadWaits_.begin(), loadWaits_.end(), [&](const auto& w) { return w.first == token; }),
                     loadWaits_.end());
}

// Works from the build list as it stands, so that list should be set first; scenes not in it are
// worked out at their first load.
void Engine::setSceneCollections(SceneCollections c) {
    sceneCollections_ = std::move(c);
    sceneImages_.clear();
    // Worked out now, at start-up, for every scene of the build list.
    for (const std::string& name : buildList_)
        if (!name.empty() && sceneCollections_) plannedImages(name);
}

const std::vector<TextureId>& Engine::plannedImages(const std::string& name) {
    // A changed generation means the sprite library is not the one the lists came from, so all of
    // them are dropped.
    if (sceneImagesGeneration_ != sprites_.generation()) {
        sceneImages_.clear();
        sceneImagesGeneration_ = sprites_.generation();
    }
    auto it = sceneImages_.find(name);
    if (it == sceneImages_.end())
        it = sceneImages_.emplace(name, sceneCollections_ ? imagesOf(sceneCollections_(name)) : std::vector<TextureId>{})
                 .first;
    return it->second;
}

// Unknown collections and sprites without a texture are skipped. An id appears once per sprite, so
// sprites sharing a texture repeat it.
std::vector<TextureId> Engine::imagesOf(const std::vector<std::string>& collections) const {
    std::vector<TextureId> ids;
    for (const std::string& name : collections)
        if (const SpriteCollection* col = sprites_.find(name))
            for (const SpriteDef& d : col->sprites)
                if (d.texture) ids.push_back(d.texture);
    return ids;
}

// Whole collections: scripts switch a sprite to any other of its collection.
std::vector<TextureId> Engine::imagesDrawnBy(bool persistentOnly) const {
    std::vector<std::string> collections;
    auto note = [&](const std::string& c) {
        // Neighbours mostly draw from the same collection: the last one first.
        if (!collections.empty() && collections.back() == c) return;
        if (std::find(collections.begin(), collections.end(), c) == collections.end()) collections.push_back(c);
    };
    for (GameObject* o : order_) {
        if (persistentOnly) {
            // persistent_ is set on the root only, so each object climbs to its root to learn
            // whether it survives.
            const GameObject* root = o;
            while (root->transform().parent()) root = &root->transform().parent()->gameObject();
            if (!root->persistent_) continue;
        }
        for (const auto& c : o->components_) {
            // The static casts rely on drawKind() naming the component's real type.
            if (c->drawKind() == kToolkitSprite) note(static_cast<const ToolkitSprite&>(*c).collection);
            if (c->drawKind() == kSpriteRenderer) note(static_cast<const SpriteRenderer&>(*c).collection);
        }
    }
    return imagesOf(collections);
}

bool Engine::buildScene(const std::string& name) {
    std::string error;
    bool ok = false;
    // The scene's own creation steps already see its name and build index.
    sceneName_ = name;
    sceneIndex_ = buildIndexOf(name);
    // Counted before the builder runs, so an attempt that fails counts as well.
    ++sceneLoads_;
    if (!builder_) {
        error = "no scene builder";
    } else {
        beginBuild();
        ok = builder_(*this, name, error);
        // Reached also when the builder reports failure; otherwise building_ would stay above 0
        // and no component would wake from then on. Whatever was built before the failure
        // therefore wakes.
        endBuild();
    }
    // Taken after endBuild(), so that objects created while the scene woke are included.
    std::vector<TextureId> images = imagesDrawnBy(false);
    if (sceneCollections_) {
        const std::vector<TextureId>& planned = plannedImages(name);
        images.insert(images.end(), planned.begin(), planned.end());
    }
    textures_.hold(kSceneOwner, images);
    textures_.drop(kLoadingOwner);
    // Forgets which scene the plan was for, so that a reload of the same scene makes its plan and
    // prepares its sounds anew.
    planned_.reset();
    if (!ok) {
        log_.error("cannot load scene \"" + name + "\": " + error);
        return false;
    }
    trace("scene " + name + " " + std::to_string(sceneIndex_));
    return true;
}

}  // namespace hh
