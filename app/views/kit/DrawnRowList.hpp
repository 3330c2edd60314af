#pragma once

class QListView;

namespace zoetra {

/// Sets `list` up as a list whose rows are drawn by its delegate on the
/// window's background: no frame, no selection (a key moves the current
/// row; the list's owner decides what choosing does), no editing, scrolling
/// by pixels and only up and down, and the clear look (no background of its own).
void showAsDrawnRowList(QListView& list);

} // namespace zoetra
