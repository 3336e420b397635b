// The names by which screen readers announce the fields.
#pragma once

class QWidget;

namespace form {

// Names every field under `root` by the one rule of both front ends (frontend/accessiblenames.h):
// its caption without a closing colon, after its block where it stands in one. The visible
// captions stay as they are.
void NameFields(QWidget& root);

} // namespace form
