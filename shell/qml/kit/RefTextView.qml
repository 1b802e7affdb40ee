import QtQuick
import QtQuick.Layouts
import Velmora.Shell

// A rule text with links to Library entries (they open the reference sheet) and,
// under a roll label, dice that roll into the log.
Text {
    id: view
    property string ruleText: ""
    property string excludeId: ""
    property string rollLabel: ""
    // Shows at most this many lines when above 0, cut at the last one (a rich text
    // ignores maximumLineCount, so the height is held instead).
    property int clampLines: 0
    readonly property real clampHeight: Math.ceil(clampLines * metrics.lineSpacing * lineHeight)

    FontMetrics { id: metrics; font: view.font }
    clip: clampLines > 0 && implicitHeight > clampHeight
    Layout.maximumHeight: clampLines > 0 ? clampHeight : Number.POSITIVE_INFINITY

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
