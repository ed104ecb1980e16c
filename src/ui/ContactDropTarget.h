#pragma once

// A place outside the views that takes contacts dragged from the panel grids. The dragged
// contact is the current one.
class ContactDropTarget {
public:
    // Whether a contact dropped now would be taken.
    virtual bool acceptsContactDrop() const = 0;
    // A contact was dropped here while it was accepted.
    virtual void contactDropped() = 0;

protected:
    ~ContactDropTarget() = default;
};
