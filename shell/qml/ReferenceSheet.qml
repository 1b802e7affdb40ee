import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmora.Shell

// Whatever a link names, over the screen: a spell in its detail, any other record
// in a sheet with its kind and its detail; both list the records that mention it.
Item {
    id: sheet
    readonly property string kind: App.nav.refKind
    readonly property string entryId: App.nav.refId

    SpellDetailOverlay {
        spellId: sheet.kind === "spell" ? sheet.entryId : ""
        withMentions: true
        onClosed: App.nav.clearRef()
        onMentionChosen: (kind, id) => App.nav.openRef(kind, id)
    }

    EntryDetailModel {
        id: detail
        kind: sheet.kind !== "spell" ? sheet.kind : ""
        entryId: sheet.kind !== "spell" ? sheet.entryId : ""
        withMentions: true
    }

    Overlay {
        id: entryOverlay
        accessibleName: detail.title
        shown: sheet.kind !== "spell" && detail.exists
        onDismissed: App.nav.clearRef()
        closePolicy: T.Popup.CloseOnPressOutside | T.Popup.CloseOnEscape
        maxWidth: 620
        height: parent ? Math.min(implicitHeight, parent.height - 24) : implicitHeight

        contentItem: ColumnLayout {
            spacing: 10
            RowLayout {
                Layout.fillWidth: true
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: detail.title; wrapMode: Text.WordWrap; font.family: Theme.display; font.weight: Font.DemiBold; font.pixelSize: Theme.fs28; color: Theme.text }
                    Text { textFormat: Text.PlainText; text: detail.singular !== "" ? detail.singular : "Справка"; font.family: Theme.ui; font.pixelSize: Theme.fs13; color: Theme.muted }
                }
                KButton { iconOnly: true; variant: "ghost"; text: "закрыть"; iconName: "ra-cancel"; onClicked: App.nav.clearRef() }
            }
            Flickable {
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(body.implicitHeight, entryOverlay.parent ? entryOverlay.parent.height - 160 : 500)
                contentHeight: body.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                T.ScrollBar.vertical: ScrollBarK {}
                // A positioner, not a layout (see SpellDetailOverlay.qml).
                Column {
                    id: body
                    width: parent.width
                    spacing: 10
                    DetailBlocks { visible: detail.creature.id === undefined; width: parent.width; blocks: detail.blocks; excludeId: sheet.entryId }
                    CreatureBlock { visible: detail.creature.id !== undefined; width: parent.width; block: detail.creature; variant: "flat" }
                    MentionList { width: parent.width; mentions: detail.mentions; onChosen: (kind, id) => App.nav.openRef(kind, id) }
                }
            }
        }
    }
}
