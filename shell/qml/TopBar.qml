import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmora.Shell

// Back to the hub, the word mark, the hero switcher, the density switch when it
// lives here, and the settings gear.
Rectangle {
    id: bar
    property bool narrow: false
    implicitHeight: Theme.topBarHeight
    color: Theme.page

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.hairline
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 6

        KButton {
            variant: "ghost"
            iconOnly: true
            text: "к списку героев"
            onClicked: App.session.backToHub()
            Text {
                anchors.centerIn: parent
                text: "←"
                font.family: Theme.ui
                font.pixelSize: Theme.fs22
                color: Theme.text
            }
        }

        Row {
            spacing: 6
            Layout.alignment: Qt.AlignVCenter
            Icon {
                name: "ra-book"
                size: Theme.iconMd
                color: Theme.accent
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                visible: !bar.narrow
                text: "Вельмора"
                font.family: Theme.display
                font.weight: Font.Bold
                font.pixelSize: Theme.fs22
                color: Theme.text
                anchors.verticalCenter: parent.verticalCenter
            }
        }

        Item { Layout.fillWidth: true }

        HeroSwitcher {
            Layout.maximumWidth: bar.narrow && App.display.densityControl === "topbar" ? 112 : 240
        }

        Segmented {
            visible: App.display.densityControl === "topbar"
            size: "sm"
            accessibleName: "Плотность листа"
            options: [{ value: "table", label: "Стол" }, { value: "prep", label: "Подготовка" }]
            current: App.display.density
            onActivated: value => App.display.setDensity(value)
        }

        KButton {
            id: gear
            variant: "ghost"
            iconOnly: true
            iconName: "ra-cog"
            text: "настройки"
            onClicked: App.nav.menuOpen = !App.nav.menuOpen
            SettingsMenu {
                y: gear.height + 6
                x: gear.width - width
            }
        }
    }
}
