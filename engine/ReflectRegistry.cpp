/*
 * Keeps the component types in one process-wide map sorted by name, which registration fills and
 * the readers of data query.
 */
#include "engine/ReflectRegistry.h"

#include <algorithm>
#include <map>
#include <memory>

namespace engine::reflect {

namespace {

struct Store {
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName;
};

// Built on first use, so it is ready however early a registration runs.
Store& TheStore() {
    static Store store;
    return store;
}

}  // namespace

void ComponentRegistry::Add(ComponentType type) {
    auto& store = TheStore();
    auto it = store.byName.find(type.name);
    // Overwrites the entry in place, so pointers handed out by Find stay valid and see the new
    // contents.
    if (it != store.byName.end()) {
        *it->second = std::move(type);
        return;
    }
    // Copied first because the next line moves `type`, name included.
    std::string key = type.name;
    store.byName.emplace(std::move(key), std::make_unique<ComponentType>(std::move(type)));
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    auto& store = TheStore();
    auto it = store.byName.find(name);
    return it == store.byName.end() ? nullptr : it->second.get();
}

// A linear scan; a class registered under two names gives the alphabetically first.
const ComponentType* ComponentRegistry::Find(std::type_index type) {
    for (const auto& [name, entry] : TheStore().byName) {
        if (entry->type == type) return entry.get();
    }
    return nullptr;
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> names;
    for (const auto& [name, entry] : TheStore().byName) names.push_back(name);
    return names;
}

}  // namespace engine::reflect
