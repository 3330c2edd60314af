#pragma once

class QAbstractButton;

namespace zoetra {

/// Shows screen readers a checkable button that opens and closes what lies
/// under it (a section's header, the new video's brand group) as what it is:
/// a push button that is expanded while checked and collapsed otherwise, not
/// a check box. Call it in the button's constructor, before its title is set,
/// so that nothing asks for the button's interface first.
///
///   DisclosureHeader::DisclosureHeader(const QString& title)
///   {
///       setCheckable(true);
///       describeAsDisclosure(*this);
///       setDrawnTitle(*this, title);
///   }
void describeAsDisclosure(QAbstractButton& button);

} // namespace zoetra
