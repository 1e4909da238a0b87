#pragma once

#include <string>
#include <vector>

#include "data/save/SaveDataEnums.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"

// One room improvement: its name, type and the room object that shows it (filled in at run time).
struct Improvements {
    std::string name;
    Data::ImprovementsType type = Data::ImprovementsType::Poster;
    engine::Ref<engine::GameObject> model;

    TAPCAST_FIELDS(Improvements, engine::reflect::NoBase, name, type)
};

// Sits on the room object of one improvement.
class SceneImprovement : public engine::Component {
  public:
    Improvements data;
    // Editor flag; nothing reads or writes it.
    bool isSentData = false;

    // The record with its model set to this object.
    Improvements Get();

    TAPCAST_FIELDS(SceneImprovement, engine::Component, data)
};

// The root of the room's improvement objects.
class SceneImprovementContainer : public engine::Component {
  public:
    std::vector<Improvements> improvementsList;

    // Rebuilt from the active SceneImprovement objects below, in child order; inactive ones are left out.
    const std::vector<Improvements>& GetSceneImprovements();

    TAPCAST_FIELDS(SceneImprovementContainer, engine::Component)
};
