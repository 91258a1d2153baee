// A value between minValue and maxValue, shown by a fill rectangle and a
// handle placed along the direction, and set by pressing or dragging
// anywhere on the handle's parent rectangle (or the fill's, without a
// handle). Arrow keys along the direction step it by a tenth of the range
// (by one for whole numbers); the other arrows navigate.
//
// value is clamped to the range and rounded when wholeNumbers is set.
// onValueChanged is raised whenever the stored value changes through
// SetValue, dragging or keys; SetValueWithoutNotify changes it silently.
#pragma once

#include "engine/math/Vector2.h"
#include "engine/ui/widgets/Selectable.h"
#include "engine/ui/widgets/WidgetEvent.h"

namespace engine {

class Camera;
class RectTransform;

class Slider : public Selectable, public DragReceiver, public PotentialDragReceiver {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float value() const;
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float v);

    float minValue() const { return minValue_; }
    void SetMinValue(float v);
    float maxValue() const { return maxValue_; }
    void SetMaxValue(float v);
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool v);
    Direction direction() const { return direction_; }
    void SetDirection(Direction d);

    RectTransform* fillRect() const;
    void SetFillRect(RectTransform* rect);
    RectTransform* handleRect() const;
    void SetHandleRect(RectTransform* rect);

    WidgetEvent<float>& onValueChanged() { return onValueChanged_; }

    void OnPointerDown(PointerEventInfo& eventData) override;
    void OnDrag(PointerEventInfo& eventData) override;
    void OnInitializePotentialDrag(PointerEventInfo& eventData) override { eventData.useDragThreshold = false; }
    void OnMove(MoveEventInfo& eventData) override;

protected:
    void OnEnable() override;
    void OnRectTransformDimensionsChange() override { UpdateVisuals(); }

private:
    int axis() const { return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1; }
    bool reverse() const { return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom; }
    float ClampValue(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventInfo& eventData, const Camera* camera);
    RectTransform* DragArea() const;
    float StepSize() const { return wholeNumbers_ ? 1.0f : (maxValue_ - minValue_) * 0.1f; }

    float minValue_ = 0, maxValue_ = 1;
    bool wholeNumbers_ = false;
    float value_ = 0;
    Direction direction_ = Direction::LeftToRight;
    Ref<Transform> fillRect_;
    Ref<Transform> handleRect_;
    Vector2 offset_;  // press point relative to the handle's centre, kept while dragging
    WidgetEvent<float> onValueChanged_;
};

}  // namespace engine
