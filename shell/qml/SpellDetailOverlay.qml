import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmora.Shell

// A spell in full over the screen: school coin, name, circle and book, then its
// detail (status, components, fields, stat chips from the hero's sheet, the text
// with links, tags) and, from the reference sheet, the records that mention it.
Overlay {
    id: spellOverlay
    property string spellId: ""
    property string heroId: ""
    property string status: ""
    property int unlockLevel: 0
    property bool withMentions: false
    signal closed()
    signal mentionChosen(string kind, string id)

    EntryDetailModel {
        id: detail
        kind: "spell"
        entryId: spellOverlay.spellId
        heroId: spellOverlay.heroId
        status: spellOverlay.status
        unlockLevel: spellOverlay.unlockLevel
        withMentions: spellOverlay.withMentions
    }

    accessibleName: detail.title
    shown: spellOverlay.spellId !== "" && detail.exists
    onDismissed: closed()
    closePolicy: T.Popup.CloseOnPressOutside | T.Popup.CloseOnEscape
    maxWidth: 620
    height: parent ? Math.min(implicitHeight, parent.height - 24) : implicitHeight

    contentItem: ColumnLayout {
        spacing: 10
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            SchoolBadge { school: detail.school !== "" ? detail.school : "evocation"; form: "coin"; size: 40 }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: detail.title; wrapMode: Text.WordWrap; font.family: Theme.display; font.weight: Font.DemiBold; font.pixelSize: Theme.fs28; color: Theme.text }
                Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: detail.subtitle; font.family: Theme.ui; font.pixelSize: Theme.fs13; color: Theme.muted }
            }
            KButton { iconOnly: true; variant: "ghost"; text: "закрыть"; iconName: "ra-cancel"; onClicked: spellOverlay.closed() }
        }
        Flickable {
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(body.implicitHeight, spellOverlay.parent ? spellOverlay.parent.height - 220 : 500)
            contentHeight: body.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            T.ScrollBar.vertical: ScrollBarK {}
            // A positioner, not a layout: a layout sized by the one around the
            // Flickable asks its nested layouts for their sizes at once, and Qt 6.4
            // can then read a delegate that a changed model has just deleted.
            Column {
                id: body
                width: parent.width
                spacing: 10
                DetailBlocks { width: parent.width; blocks: detail.blocks; excludeId: spellOverlay.spellId; rollLabel: spellOverlay.heroId !== "" ? detail.title : "" }
                MentionList { width: parent.width; mentions: detail.mentions; onChosen: (kind, id) => spellOverlay.mentionChosen(kind, id) }
            }
        }
        KButton { Layout.alignment: Qt.AlignRight; text: "Закрыть"; onClicked: spellOverlay.closed() }
    }
}
