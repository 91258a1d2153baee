// The contracts of the layout system. Components implement them; the
// rebuilder finds them on scene objects by dynamic_cast, skipping components
// that are not active and enabled.
//
// A rebuild of a layout root runs in four passes: every ILayoutElement's
// CalculateLayoutInputHorizontal (children before parents), every
// ILayoutController's SetLayoutHorizontal (parents before children, self
// controllers before groups on the same object), then the same two for the
// vertical axis. Sizes are in the parent's local units; -1 means "not set".
#pragma once

namespace engine {

// Something with minimum, preferred and flexible sizes: layout groups,
// LayoutElement, and the UI's text and images (preferred size of their content).
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const { return -1; }
    virtual float preferredWidth() const { return -1; }
    virtual float flexibleWidth() const { return -1; }
    virtual float minHeight() const { return -1; }
    virtual float preferredHeight() const { return -1; }
    virtual float flexibleHeight() const { return -1; }
    // Among several elements on one object, the highest priority with a value wins.
    virtual int layoutPriority() const { return 0; }
};

class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

// Places and sizes the children of its object.
class ILayoutGroup : public ILayoutController {};

// Sizes its own object (FitToContent).
class ILayoutSelfController : public ILayoutController {};

// A child that layout groups leave alone.
class ILayoutIgnorer {
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool ignoreLayout() const = 0;
};

}  // namespace engine
