#pragma once

#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "ui/popups/BasePopup.h"
#include "ui/widgets/UILocationElement.h"

// The eight locations, focused on the first one opened but never entered, else on the highest opened one.
// A move closes the list; the game core carries it out.
class LocationsPopup : public BasePopup {
  public:
    engine::Ref<engine::ui::RectTransform> elementsParent;
    std::string elementPrefab;
    engine::Ref<engine::ui::ScrollRect> scroll;
    std::vector<engine::Ref<UILocationElement>> elements;
    bool isInited = false;
    int currentScrollPosIndex = -1;
    TAPCAST_FIELDS(LocationsPopup, BasePopup, elementsParent, elementPrefab, scroll)

    void Init() override;
    void OnDestroy() override;

  private:
    void Focus();
    engine::Event<int, int>::Token changeToken_ = 0;
};
