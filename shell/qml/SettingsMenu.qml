import QtQuick
import QtQuick.Layouts
import Velmora.Shell

// The gear's menu: theme, density (when it lives here), where the density switch
// lives, the palette, help, and the open hero's export, print, copy and removal.
MenuPopup {
    id: menu
    shown: App.nav.menuOpen
    trapFocus: true
    onDismissed: App.nav.menuOpen = false
    accessibleName: "настройки"
    margins: 8
    width: 290

    contentItem: ColumnLayout {
        spacing: 2
        MenuItemRow {
            Layout.fillWidth: true
            iconName: App.display.dark ? "ra-sun" : "ra-moon"
            label: App.display.dark ? "Светлая тема" : "Тёмная тема"
            onClicked: App.display.toggleTheme()
        }
        MenuItemRow {
            Layout.fillWidth: true
            visible: App.display.densityControl === "menu"
            iconName: "ra-book"
            label: App.display.density === "prep" ? "Режим: Подготовка" : "Режим: Стол"
            onClicked: App.display.toggleDensity()
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 8
            Layout.topMargin: 6
            Layout.bottomMargin: 6
            spacing: 6
            Text {
                text: "Переключатель режима"
                font.family: Theme.ui
                font.pixelSize: Theme.fs12
                font.bold: true
                color: Theme.muted
            }
            Segmented {
                Layout.fillWidth: true
                fullWidth: true
                size: "sm"
                accessibleName: "Переключатель режима"
                options: [{ value: "bar", label: "Полоса" }, { value: "topbar", label: "Топбар" }, { value: "menu", label: "Меню" }]
                current: App.display.densityControl
                onActivated: value => App.display.setDensityControl(value)
            }
        }
        MenuItemRow {
            Layout.fillWidth: true
            iconName: "ra-magnifying-glass"
            label: "Командная строка"
            trailingText: "Ctrl+K"
            onClicked: { App.nav.menuOpen = false; App.nav.paletteOpen = true }
        }
        MenuItemRow {
            Layout.fillWidth: true
            iconName: "ra-help"
            label: "Справка"
            trailingText: "?"
            onClicked: { App.nav.menuOpen = false; App.nav.helpOpen = true }
        }
        Separator { Layout.topMargin: 4; Layout.bottomMargin: 4 }
        MenuItemRow {
            Layout.fillWidth: true
            iconName: "ra-save"
            label: "Экспортировать JSON"
            onClicked: App.session.exportHero()
        }
        MenuItemRow {
            Layout.fillWidth: true
            iconName: "ra-scroll-unfurled"
            label: "Печать / PDF листа"
            onClicked: App.session.printHero()
        }
        MenuItemRow {
            Layout.fillWidth: true
            iconName: "ra-save"
            label: "Сохранить PDF"
            onClicked: App.session.savePdf()
        }
        MenuItemRow {
            Layout.fillWidth: true
            iconName: "ra-double-team"
            label: "Дублировать"
            onClicked: App.session.duplicateHero()
        }
        MenuItemRow {
            Layout.fillWidth: true
            iconName: "ra-x-mark"
            label: "Удалить героя"
            danger: true
            onClicked: App.session.removeHero()
        }
    }
}
