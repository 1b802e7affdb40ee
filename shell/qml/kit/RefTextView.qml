import QtQuick
import Velmora.Shell

// A rule text with links to Library entries (they open the reference sheet) and,
// under a roll label, dice that roll into the log.
Text {
    id: view
    property string ruleText: ""
    property string excludeId: ""
    property string rollLabel: ""

    ReferenceText {
        id: ref
        text: view.ruleText
        excludeId: view.excludeId
        rollLabel: view.rollLabel
        linkColor: "" + Theme.accent
        diceColor: "" + Theme.gold
    }

    text: ref.html
    textFormat: Text.RichText
    wrapMode: Text.WordWrap
    font.family: Theme.rule
    font.pixelSize: Theme.fs15
    lineHeight: 1.15
    color: Theme.text
    onLinkActivated: link => ref.activate(link)

    HoverHandler {
        cursorShape: view.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
    Tip {
        visible: view.hoveredLink !== ""
        text: view.hoveredLink !== "" ? ref.hint(view.hoveredLink) : ""
    }
}
