import QtQuick
import QtQuick.Templates as T
import Velmora.Shell

// The program's list view: clipped, stopping at its ends, with the themed scroll
// bar, and making rows only as they come into view. Rows made ahead of the view are
// built in the background, and a model that shrinks while one is still being built
// makes Qt 6.4 warn "DelegateModel::cancel: index out range"; filters and hero
// lists shrink all the time.
// A list opens at its beginning and stays there while its header grows (a header
// whose chips and texts load after the rows would otherwise push itself out of
// view) until the list is scrolled by the player or to the focused control.
ListView {
    id: view
    property bool pinnedToTop: true
    clip: true
    cacheBuffer: 0
    boundsBehavior: Flickable.StopAtBounds
    T.ScrollBar.vertical: ScrollBarK {}
    onMovementStarted: pinnedToTop = false
    onOriginYChanged: if (pinnedToTop) positionViewAtBeginning()
    onContentHeightChanged: if (pinnedToTop && contentY !== originY) positionViewAtBeginning()
}
