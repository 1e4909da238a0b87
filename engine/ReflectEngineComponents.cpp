/*
 * Fills ComponentRegistry with the engine's UI component classes and then the presentation
 * components, so data can refer to them by name. It has to run before such data is read, since
 * ReadCall rejects a component name the registry does not hold.
 */
#include "engine/ReflectRegistry.h"

#include "engine/AnimationComponents.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {

void RegisterEngineComponents() {
    using reflect::ComponentRegistry;
    // No name is passed, so each class goes in under the name its own type info declares. The
    // order of these lines has no effect while the names differ; for equal names the later
    // registration replaces the earlier one.
    ComponentRegistry::Register<ui::Canvas>();
    ComponentRegistry::Register<ui::CanvasGroup>();
    ComponentRegistry::Register<ui::Mask>();
    ComponentRegistry::Register<ui::Image>();
    ComponentRegistry::Register<ui::Text>();
    ComponentRegistry::Register<ui::Shadow>();
    ComponentRegistry::Register<ui::Button>();
    ComponentRegistry::Register<ui::Toggle>();
    ComponentRegistry::Register<ui::Slider>();
    ComponentRegistry::Register<ui::InputField>();
    ComponentRegistry::Register<ui::ScrollRect>();
    ComponentRegistry::Register<ui::VerticalLayoutGroup>();
    ComponentRegistry::Register<ui::HorizontalLayoutGroup>();
    ComponentRegistry::Register<ui::GridLayoutGroup>();
    ComponentRegistry::Register<ui::LayoutElement>();
    ComponentRegistry::Register<ui::ContentSizeFitter>();
    ComponentRegistry::Register<ui::EventSystem>();
    ComponentRegistry::Register<ui::EventTrigger>();
    RegisterPresentationComponents();
}

}  // namespace engine
