import QtQuick
import QtQuick.Layouts
import Velmora.Shell

// The open hero: top bar, sidebar (wide) or bottom tabs (narrow), the screen of
// the current destination, and the palette and help overlays.
Item {
    id: frame
    property bool wide: false
    property bool columns: false
    property bool narrowTopBar: false
    readonly property var tabValues: ["boy", "items", "beasts", "hero", "more"]
    readonly property var known: ["boy", "hero", "items", "spells", "beasts", "journal", "know", "build", "more"]
    readonly property string screenKey: known.indexOf(App.destination) >= 0 ? App.destination : "more"

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TopBar {
            Layout.fillWidth: true
            narrow: frame.narrowTopBar
        }

        Rectangle {
            Layout.fillWidth: true
            visible: App.frameNotice !== ""
            implicitHeight: noticeRow.implicitHeight + 12
            color: App.frameNoticeIsError ? Theme.dangerSoft : Theme.positiveSoft
            RowLayout {
                id: noticeRow
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 6
                spacing: 8
                Icon {
                    name: App.frameNoticeIsError ? "ra-cancel" : "ra-check"
                    size: Theme.iconSm
                    color: App.frameNoticeIsError ? Theme.danger : Theme.positive
                }
                Text {
                    Layout.fillWidth: true
                    text: App.frameNotice
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font.family: Theme.ui
                    font.pixelSize: Theme.fs13
                    color: App.frameNoticeIsError ? Theme.danger : Theme.positive
                }
                KButton {
                    size: "sm"
                    variant: "ghost"
                    iconOnly: true
                    text: "скрыть"
                    onClicked: App.clearFrameNotice()
                    Text {
                        anchors.centerIn: parent
                        text: "✕"
                        font.family: Theme.ui
                        font.pixelSize: Theme.fs13
                        color: Theme.muted
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            Sidebar {
                visible: frame.wide
                Layout.fillHeight: true
                Layout.preferredWidth: Theme.sidebarWidth
            }

            Loader {
                Layout.fillWidth: true
                Layout.fillHeight: true
                sourceComponent: frame.screenKey === "more" ? moreScreen : placeholder
            }
        }

        BottomNav {
            visible: !frame.wide
            Layout.fillWidth: true
            items: App.bottomTabs
            current: frame.tabValues.indexOf(App.destination) >= 0 ? App.destination : "more"
            onActivated: value => App.navigate(value)
        }
    }

    Component {
        id: placeholder
        PlaceholderScreen {
            title: App.destinationLabel(frame.screenKey)
            columns: frame.columns
        }
    }
    Component {
        id: moreScreen
        MoreScreen { columns: frame.columns }
    }

    CommandPalette {}
    HelpOverlay {}
}
