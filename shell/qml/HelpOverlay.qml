import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmora.Shell

// Keys and gestures, in four groups.
Overlay {
    id: help
    accessibleName: "Справка"
    shown: App.nav.helpOpen
    onDismissed: App.nav.helpOpen = false
    maxWidth: 600
    height: parent ? Math.min(implicitHeight, parent.height - 24) : implicitHeight

    readonly property var groups: [
        { title: "Клавиатура", rows: [
            { keys: ["Ctrl", "K"], text: "Командная строка: разделы, герои, действия (работает с русской раскладкой)" },
            { keys: ["?"], text: "Эта справка" },
            { keys: ["Esc"], text: "Закрыть меню, окно или справку" },
            { keys: ["↑", "↓", "Enter"], text: "Выбор в командной строке" } ] },
        { title: "За столом", rows: [
            { keys: ["щелчок"], text: "Число с пунктиром раскрывается в источники бонусов — видно, «почему столько»" },
            { keys: ["щелчок"], text: "Бонус атаки, спасбросок или кости урона — сразу бросок в док внизу" },
            { keys: ["⚄"], text: "В доке бросков: Обычно / Преимущество / Помеха и свободный бросок «2к6+3»" },
            { keys: ["✷"], text: "Натуральная 20 на атаке заряжает следующий бросок урона (×2 кости)" },
            { keys: ["↶"], text: "Кнопка «↶ N» после урона или лечения отменяет случайный щелчок" } ] },
        { title: "Режимы", rows: [
            { keys: ["Стол"], text: "Крупно, боевое под рукой: заклинания свёрнуты до пары строк, умения — до названия; полное по щелчку" },
            { keys: ["Подготовка"], text: "Плотно, всё развёрнуто — между сессиями, за компом; на широком окне лист раскладывается в колонки" },
            { keys: ["⚙"], text: "Где живёт переключатель (полоса / топбар / меню) — настройка в шестерёнке" } ] },
        { title: "Данные", rows: [
            { keys: ["JSON"], text: "Меню-шестерёнка → «Экспортировать» — перенос героя между устройствами" },
            { keys: ["⚒"], text: "Конструктор → «Выгрузить библиотеку» — бэкап всего импортированного (хранится только на этом компьютере!)" } ] }
    ]

    contentItem: ColumnLayout {
        spacing: 10
        RowLayout {
            Layout.fillWidth: true
            Text {
                Layout.fillWidth: true
                text: "Справка"
                font.family: Theme.display
                font.weight: Font.DemiBold
                font.pixelSize: Theme.fs28
                color: Theme.text
                Accessible.role: Accessible.Heading
            }
            KButton {
                variant: "ghost"
                iconOnly: true
                text: "закрыть"
                onClicked: App.nav.helpOpen = false
                Text {
                    anchors.centerIn: parent
                    text: "✕"
                    font.family: Theme.ui
                    font.pixelSize: Theme.fs17
                    color: Theme.muted
                }
            }
        }
        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: groupsColumn.implicitHeight
            contentHeight: groupsColumn.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            T.ScrollBar.vertical: ScrollBarK {}
            Column {
                id: groupsColumn
                width: parent.width - 8
                spacing: 14
                Repeater {
                    model: help.groups
                    Column {
                        id: group
                        required property var modelData
                        width: groupsColumn.width
                        spacing: 6
                        Text {
                            textFormat: Text.PlainText
                            text: group.modelData.title
                            font.family: Theme.ui
                            font.bold: true
                            font.pixelSize: Theme.fs12
                            font.capitalization: Font.AllUppercase
                            font.letterSpacing: 1
                            color: Theme.muted
                        }
                        Repeater {
                            model: group.modelData.rows
                            RowLayout {
                                required property var modelData
                                width: group.width
                                spacing: 12
                                Row {
                                    Layout.preferredWidth: 118
                                    Layout.alignment: Qt.AlignTop
                                    spacing: 4
                                    Repeater {
                                        model: modelData.keys
                                        Rectangle {
                                            required property string modelData
                                            implicitWidth: Math.max(26, keyText.implicitWidth + 12)
                                            implicitHeight: 24
                                            radius: 5
                                            color: Theme.sunken
                                            border.width: 1
                                            border.color: Theme.hairlineStrong
                                            Text {
                                                textFormat: Text.PlainText
                                                id: keyText
                                                anchors.centerIn: parent
                                                text: parent.modelData
                                                font.family: Theme.dice
                                                font.pixelSize: Theme.fs12
                                                color: Theme.text
                                            }
                                        }
                                    }
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    Layout.fillWidth: true
                                    text: modelData.text
                                    wrapMode: Text.WordWrap
                                    font.family: Theme.ui
                                    font.pixelSize: Theme.fs13
                                    color: Theme.text
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
