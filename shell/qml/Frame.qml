import QtQuick
import QtQuick.Layouts
import Velmora.Shell

// The open hero: top bar, sidebar (wide) or bottom tabs (narrow), the screen of
// the current destination, and the palette and help overlays. Each screen is
// loaded the first time it is shown and kept while the frame lives.
Item {
    id: frame
    readonly property bool wide: App.display.wide
    readonly property bool narrowTopBar: width < 560
    readonly property string screenKey: Screens.resolve(App.nav.destination)

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TopBar {
            Layout.fillWidth: true
            narrow: frame.narrowTopBar
        }

        Rectangle {
            Layout.fillWidth: true
            visible: App.notices.frameText !== ""
            implicitHeight: noticeRow.implicitHeight + 12
            color: App.notices.frameIsError ? Theme.dangerSoft : Theme.positiveSoft
            RowLayout {
                id: noticeRow
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 6
                spacing: 8
                Icon {
                    name: App.notices.frameIsError ? "ra-cancel" : "ra-check"
                    size: Theme.iconSm
                    color: App.notices.frameIsError ? Theme.danger : Theme.positive
                }
                Text {
                    Layout.fillWidth: true
                    text: App.notices.frameText
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font.family: Theme.ui
                    font.pixelSize: Theme.fs13
                    color: App.notices.frameIsError ? Theme.danger : Theme.positive
                }
                KButton {
                    size: "sm"
                    variant: "ghost"
                    iconOnly: true
                    text: "скрыть"
                    onClicked: App.notices.clearFrame()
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

            Item {
                id: screens
                Layout.fillWidth: true
                Layout.fillHeight: true

                Repeater {
                    model: Screens.all
                    ScreenLoader {
                        required property var modelData
                        anchors.fill: parent
                        screen: modelData
                        current: frame.screenKey === modelData.id
                    }
                }
            }
        }

        BottomNav {
            id: bottomNav
            visible: !frame.wide
            Layout.fillWidth: true
            items: Screens.tabs
            current: Screens.tabFor(App.nav.destination)
            onActivated: value => App.nav.navigate(value)
        }
    }

    // The roll dock: floating at the bottom right of wide windows, across the
    // width just above the tabs of narrow ones.
    RollDock {
        readonly property bool floating: frame.width >= 960
        windowHeight: frame.height
        width: floating ? Math.min(480, frame.width * 0.44) : frame.width - 16
        anchors.right: parent.right
        anchors.rightMargin: floating ? 18 : 8
        anchors.bottom: parent.bottom
        anchors.bottomMargin: floating ? 14 : bottomNav.height + 6
    }

    ReferenceSheet {}
    CommandPalette {}
    HelpOverlay {}
}
