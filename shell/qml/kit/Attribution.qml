import QtQuick
import Velmora.Shell

// The SRD 5.1 licence notice with a link to the licence text shipped inside the
// program; the short form names only the document and the licence.
Text {
    id: line
    property bool full: false
    wrapMode: Text.WordWrap
    horizontalAlignment: Text.AlignHCenter
    textFormat: Text.StyledText
    font.family: Theme.ui
    font.pixelSize: Theme.fs12
    color: Theme.faint
    linkColor: Theme.accent
    text: (full ? "В программе использованы материалы System Reference Document 5.1 (SRD 5.1) издательства Wizards of the Coast LLC, распространяемые по лицензии "
                : "Правила: SRD 5.1 · лицензия ")
          + "<a href=\"license\">CC-BY-4.0</a>" + (full ? "." : "")
    onLinkActivated: App.nav.licenseOpen = true
    HoverHandler {
        cursorShape: line.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
