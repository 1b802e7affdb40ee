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
// view), until anything scrolls it: the player, the focus, a script.
ListView {
    id: view
    property bool pinnedToTop: true
    property bool repinning: false
    clip: true
    cacheBuffer: 0
    boundsBehavior: Flickable.StopAtBounds
    T.ScrollBar.vertical: ScrollBarK {}
    function repin() {
        repinning = true
        positionViewAtBeginning()
        repinning = false
    }
    onMovementStarted: pinnedToTop = false
    // A header that grows moves the origin, not contentY: a change of contentY is a
    // scroll, unless it is this list putting itself back at its beginning.
    onContentYChanged: if (!repinning && pinnedToTop && Math.abs(contentY - originY) > 0.5 && !growing.running) pinnedToTop = false
    onOriginYChanged: if (pinnedToTop) { growing.restart(); repin() }
    onContentHeightChanged: if (pinnedToTop && contentY !== originY) repin()
    // While the header is still settling the view may shift contentY itself.
    Timer { id: growing; interval: 100 }
}
