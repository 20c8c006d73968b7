// The registry of component types: every engine and game component a scene
// file may name, created by its type name.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/component.h"

namespace hh {

class ComponentRegistry {
public:
    // A plain function, not std::function: one small maker per type, no
    // wrapper classes (the page's code size).
    using Factory = std::unique_ptr<Component> (*)();
    template <class T> void add() {
        add(T::kTypeName, []() -> std::unique_ptr<Component> { return std::make_unique<T>(); });
    }
    void add(const char* typeName, Factory make);
    /// A new component of that type, or null when the name is unknown.
    std::unique_ptr<Component> create(std::string_view typeName) const;
    bool has(std::string_view typeName) const { return factories_.count(std::string(typeName)) > 0; }

    /// Every type the game knows: engine components and all game scripts.
    static const ComponentRegistry& game();
    /// Adds a type to game() from the type's own file (a scene's script), while
    /// the program's statics are made: before game() is first called.
    static void addToGame(const char* typeName, std::unique_ptr<Component> (*make)());

private:
    std::map<std::string, Factory, std::less<>> factories_;
};

/// Adds `Cls` to ComponentRegistry::game() from the class's own source file.
#define HH_GAME_TYPE(Cls)                                                                          \
    static const bool hhGameType_##Cls =                                                           \
        (::hh::ComponentRegistry::addToGame(                                                       \
             Cls::kTypeName, []() -> std::unique_ptr<::hh::Component> { return std::make_unique<Cls>(); }), \
         true);

// One list per folder, each next to its classes (register_<folder>.cpp).
void registerPlatform(ComponentRegistry& r);
void registerFlow(ComponentRegistry& r);
void registerTouch(ComponentRegistry& r);
void registerMinigame(ComponentRegistry& r);
void registerAds(ComponentRegistry& r);
void registerEffects(ComponentRegistry& r);

}  // namespace hh
