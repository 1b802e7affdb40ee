import QtQuick
import QtQuick.Layouts
import Velmora.Shell

// A panel: title with a slot at its right, variants default, flat, inset, pop;
// paddings sm, md, lg, none; an accent draws the border in a school colour (by
// key), the primary accent ("wine"), gold ("gold") or a given colour.
Item {
    id: card
    property string title: ""
    property string variant: "default"
    property string padding: "md"
    property var accent: undefined
    default property alias content: body.data
    property alias trailing: trailingSlot.data
    property alias spacing: body.spacing

    readonly property int pad: padding === "none" ? 0 : padding === "sm" ? Theme.padSm
                             : padding === "lg" ? Theme.padLg : Theme.padMd
    readonly property color accentColor: {
        if (accent === undefined || accent === null || accent === "") return Theme.hairline
        if (accent === "wine") return Theme.accent
        if (accent === "gold") return Theme.gold
        if (Theme.schoolLight[accent] !== undefined) return Theme.school(accent)
        return accent
    }
    readonly property bool accented: accent !== undefined && accent !== null && accent !== ""

    implicitWidth: column.implicitWidth + 2 * pad
    implicitHeight: column.implicitHeight + 2 * pad

    // Soft shadow in the light theme only.
    Rectangle {
        visible: !Theme.dark && card.variant !== "flat" && card.variant !== "inset"
        anchors.fill: face
        anchors.topMargin: card.variant === "pop" ? 4 : 2
        anchors.bottomMargin: card.variant === "pop" ? -4 : -2
        radius: face.radius
        color: Theme.shadow
    }

    Rectangle {
        id: face
        anchors.fill: parent
        radius: Theme.radius
        color: card.variant === "inset" ? Theme.sunken : card.variant === "flat" ? "transparent"
             : card.variant === "pop" && Theme.dark ? Qt.lighter(Theme.raised, 1.15) : Theme.raised
        border.width: card.variant === "flat" && !card.accented ? 0 : 1
        border.color: card.accentColor
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: card.pad
        spacing: Theme.gapSm

        RowLayout {
            visible: card.title !== "" || trailingSlot.children.length > 0
            Layout.fillWidth: true
            spacing: Theme.gapSm
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: card.title
                visible: card.title !== ""
                font.family: Theme.display
                font.weight: Font.DemiBold
                font.pixelSize: Theme.fs22
                color: Theme.text
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Row {
                id: trailingSlot
                spacing: Theme.gapSm
            }
        }

        ColumnLayout {
            id: body
            Layout.fillWidth: true
            spacing: Theme.gapSm
        }
    }
}
