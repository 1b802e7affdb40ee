import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmora.Shell

// "Конструктор": the user's homebrew by kind (create, edit, delete), the library
// file out and in, the search for repeats; editors open in a sub-screen.
Item {
    id: screen
    ConstructorViewModel { id: cvm }

    readonly property bool wide: App.display.windowWidth >= 1080
    readonly property bool editing: cvm.mode !== "home"

    // One kind's list: its rows, or the empty note.
    component SectionCard: Card {
        id: sectionCard
        property var section: ({})
        readonly property var rows: section.rows !== undefined ? section.rows : []
        title: (section.title !== undefined ? section.title : "") + " · " + (section.count !== undefined ? section.count : 0)
        trailing: [
            KButton {
                size: "sm"
                variant: "ghost"
                iconName: "ra-plus-circle"
                text: "Создать"
                Accessible.name: "Создать: " + sectionCard.section.title
                onClicked: cvm.open(sectionCard.section.kind, "")
            }
        ]
        Text {
            visible: sectionCard.rows.length === 0
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: "Пока пусто — создайте первый."
            wrapMode: Text.WordWrap
            font.family: Theme.ui
            font.pixelSize: Theme.fs13
            color: Theme.muted
        }
        Column {
            Layout.fillWidth: true
            spacing: Theme.gapSm
            visible: recordRepeater.count > 0
            Repeater {
                id: recordRepeater
                model: sectionCard.rows
                RowLayout {
                    id: recordRow
                    required property var modelData
                    width: parent.width
                    spacing: 4
                    T.AbstractButton {
                        id: mainButton
                        Layout.fillWidth: true
                        implicitHeight: rowText.implicitHeight + 12
                        hoverEnabled: true
                        focusPolicy: Qt.StrongFocus
                        Accessible.role: Accessible.Button
                        Accessible.name: recordRow.modelData.name
                        Keys.onReturnPressed: clicked()
                        onClicked: cvm.open(sectionCard.section.kind, recordRow.modelData.id)
                        background: Rectangle {
                            radius: Theme.radiusSm
                            color: mainButton.hovered ? Theme.hover : "transparent"
                            border.width: mainButton.visualFocus ? 2 : 0
                            border.color: Theme.accent
                        }
                        contentItem: Item {}
                        ColumnLayout {
                            id: rowText
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            anchors.leftMargin: 6
                            spacing: 0
                            Text {
                                textFormat: Text.PlainText
                                Layout.fillWidth: true
                                text: recordRow.modelData.name
                                elide: Text.ElideRight
                                font.family: Theme.ui
                                font.pixelSize: Theme.fs15
                                font.bold: true
                                color: Theme.text
                            }
                            Text {
                                textFormat: Text.PlainText
                                Layout.fillWidth: true
                                text: recordRow.modelData.subtitle
                                elide: Text.ElideRight
                                font.family: Theme.ui
                                font.pixelSize: Theme.fs12
                                color: Theme.muted
                            }
                        }
                    }
                    KButton {
                        size: "sm"
                        variant: "ghost"
                        iconName: "ra-quill-ink"
                        iconOnly: !screen.wide
                        text: "изменить"
                        Accessible.name: "изменить " + recordRow.modelData.name
                        onClicked: cvm.open(sectionCard.section.kind, recordRow.modelData.id)
                    }
                    KButton {
                        size: "sm"
                        variant: "ghost"
                        iconName: "ra-x-mark"
                        iconOnly: !screen.wide
                        text: "удалить"
                        Accessible.name: "удалить " + recordRow.modelData.name
                        onClicked: cvm.remove(sectionCard.section.kind, recordRow.modelData.id)
                    }
                }
            }
        }
    }

    component LibraryCard: Card {
        Layout.fillWidth: true
        title: "Библиотека: перенос и бэкап"
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: "Всё, что вы создали и импортировали, хранится только здесь, на этом компьютере. Выгрузите файл — им переносится библиотека на другое устройство (и это ваш бэкап)."
            wrapMode: Text.WordWrap
            font.family: Theme.ui
            font.pixelSize: Theme.fs13
            color: Theme.muted
        }
        Flow {
            Layout.fillWidth: true
            spacing: 8
            KButton { variant: "primary"; iconName: "ra-save"; text: "Выгрузить библиотеку"; onClicked: cvm.exportLibrary() }
            KButton { iconName: "ra-anvil"; text: "Загрузить библиотеку"; onClicked: cvm.importLibrary() }
        }
        Text {
            visible: cvm.message !== ""
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: cvm.message
            wrapMode: Text.WordWrap
            font.family: Theme.ui
            font.pixelSize: Theme.fs15
            font.bold: true
            color: Theme.text
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    component RepeatsCard: Card {
        Layout.fillWidth: true
        title: "Повторы в библиотеке"
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: "Ищет записи с одинаковым именем И одинаковым содержимым — такие появляются, если одна и та же страница импортирована несколько раз. Записи, которые чем-то отличаются, остаются нетронутыми, встроенные SRD — тоже."
            wrapMode: Text.WordWrap
            font.family: Theme.ui
            font.pixelSize: Theme.fs13
            color: Theme.muted
        }
        Flow {
            Layout.fillWidth: true
            spacing: 8
            KButton { iconName: "ra-magnifying-glass"; text: "Найти повторы"; onClicked: cvm.findRepeats() }
            KButton {
                visible: cvm.repeatCount > 0
                variant: "danger"
                iconName: "ra-cancel"
                text: cvm.removing ? "Удаляю…" : "Удалить повторы (" + cvm.repeatCount + ")"
                enabled: !cvm.removing
                onClicked: cvm.removeRepeats()
            }
        }
        Text {
            visible: cvm.repeatsSearched && cvm.repeatCount === 0 && cvm.message === ""
            textFormat: Text.PlainText
            text: "Повторов не нашлось."
            font.family: Theme.ui
            font.pixelSize: Theme.fs15
            font.bold: true
            color: Theme.text
        }
        Column {
            Layout.fillWidth: true
            spacing: Theme.gapSm
            visible: repeatRepeater.count > 0
            Repeater {
                id: repeatRepeater
                model: cvm.repeatLines
                RowLayout {
                    required property var modelData
                    width: parent.width
                    Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: modelData.name; elide: Text.ElideRight; font.family: Theme.ui; font.pixelSize: Theme.fs15; color: Theme.text }
                    Text { textFormat: Text.PlainText; text: modelData.line; font.family: Theme.ui; font.pixelSize: Theme.fs13; color: Theme.muted }
                }
            }
        }
    }

    Flickable {
        visible: !screen.editing
        anchors.fill: parent
        contentHeight: page.implicitHeight + 80
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        T.ScrollBar.vertical: ScrollBarK {}

        ColumnLayout {
            id: page
            visible: cvm.hasLibrary
            width: Math.min(screen.wide ? 1100 : Theme.contentMax, screen.width - 32)
            x: Math.round((screen.width - width) / 2)
            y: 16
            spacing: Theme.gap

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text { textFormat: Text.PlainText; text: "Конструктор"; font.family: Theme.display; font.weight: Font.DemiBold; font.pixelSize: Theme.fs28; color: Theme.text; Accessible.role: Accessible.Heading }
                Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: "Хоумбрю-шаблоны · собираются из тех же блоков, что и SRD"; wrapMode: Text.WordWrap; font.family: Theme.ui; font.pixelSize: Theme.fs13; color: Theme.muted }
            }

            // The bulk import entry.
            T.AbstractButton {
                id: bulk
                Layout.fillWidth: true
                implicitHeight: bulkRow.implicitHeight + 24
                hoverEnabled: true
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: "Массовый импорт"
                Keys.onReturnPressed: clicked()
                onClicked: cvm.openBulk()
                background: Rectangle {
                    radius: Theme.radius
                    color: bulk.hovered ? Theme.hover : Theme.raised
                    border.width: bulk.visualFocus ? 2 : 1
                    border.color: bulk.visualFocus ? Theme.accent : Theme.hairline
                }
                contentItem: Item {}
                RowLayout {
                    id: bulkRow
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.margins: 12
                    spacing: 12
                    Icon { name: "ra-scroll-unfurled"; size: Theme.iconMd }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Text { textFormat: Text.PlainText; text: "Массовый импорт"; font.family: Theme.ui; font.pixelSize: Theme.fs15; font.bold: true; color: Theme.text }
                        Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: "Вставьте страницу целиком — разрежу на записи, разберу и сохраню пачкой"; wrapMode: Text.WordWrap; font.family: Theme.ui; font.pixelSize: Theme.fs13; color: Theme.muted }
                    }
                    Text { textFormat: Text.PlainText; text: "›"; font.pixelSize: Theme.fs22; color: Theme.muted }
                }
            }

            KTextField {
                Layout.fillWidth: true
                leadingIcon: "ra-book"
                placeholder: "Поиск по своим записям…"
                accessibleName: "Поиск по своим записям"
                text: cvm.search
                field.onTextEdited: cvm.search = text
            }

            // Narrow: everything in one column.
            ColumnLayout {
                visible: !screen.wide
                Layout.fillWidth: true
                spacing: Theme.gap
                LibraryCard {}
                RepeatsCard {}
                Column {
                    id: narrowSections
                    Layout.fillWidth: true
                    spacing: Theme.gap
                    visible: narrowRepeater.count > 0
                    Repeater {
                        id: narrowRepeater
                        model: screen.wide ? null : cvm.sections
                        SectionCard {
                            required property var model
                            width: narrowSections.width
                            section: model
                        }
                    }
                }
            }

            // Wide: the kinds on the left, the chosen one on the right.
            RowLayout {
                visible: screen.wide
                Layout.fillWidth: true
                spacing: Theme.gap
                ColumnLayout {
                    Layout.preferredWidth: 280
                    Layout.maximumWidth: 280
                    Layout.fillWidth: false
                    Layout.alignment: Qt.AlignTop
                    spacing: 4
                    Column {
                        id: paneEntries
                        Layout.fillWidth: true
                        spacing: 4
                        visible: paneRepeater.count > 0
                        Repeater {
                            id: paneRepeater
                            model: screen.wide ? cvm.sections : null
                            PaneEntry {
                                required property string list
                                required property string title
                                required property int count
                                required property bool selected
                                width: paneEntries.width
                                heading: title
                                line: "записей: " + count
                                on: selected
                                onClicked: cvm.selectedList = list
                            }
                        }
                    }
                    PaneEntry {
                        heading: "Библиотека"
                        line: "перенос и бэкап"
                        on: cvm.selectedList === "library"
                        onClicked: cvm.selectedList = "library"
                    }
                }
                // The chosen kind's card, or the library's two.
                Column {
                    id: chosenPane
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    spacing: Theme.gap
                    Repeater {
                        model: screen.wide ? cvm.sections : null
                        SectionCard {
                            required property var model
                            width: chosenPane.width
                            visible: model.selected
                            section: model
                        }
                    }
                    LibraryCard { width: chosenPane.width; visible: cvm.selectedList === "library" }
                    RepeatsCard { width: chosenPane.width; visible: cvm.selectedList === "library" }
                }
            }

            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: "Импорт из скрина или текста встроен в каждый редактор. Любой шаблон создаётся, редактируется и удаляется — и сразу появляется на всех экранах."
                wrapMode: Text.WordWrap
                font.family: Theme.ui
                font.pixelSize: Theme.fs13
                color: Theme.muted
            }
        }
    }

    component PaneEntry: T.AbstractButton {
        id: entry
        property string heading: ""
        property string line: ""
        property bool on: false
        Layout.fillWidth: true
        implicitHeight: entryText.implicitHeight + 16
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: "Список: " + heading
        Keys.onReturnPressed: clicked()
        background: Rectangle {
            radius: Theme.radiusSm
            color: entry.on ? Theme.accentSoft : entry.hovered ? Theme.hover : "transparent"
            border.width: entry.visualFocus ? 2 : entry.on ? 1 : 0
            border.color: Theme.accent
        }
        contentItem: Item {}
        Column {
            id: entryText
            anchors.left: parent.left
            anchors.right: chevron.left
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: 10
            spacing: 0
            Text { textFormat: Text.PlainText; text: entry.heading; font.family: Theme.ui; font.pixelSize: Theme.fs15; font.bold: true; color: Theme.text }
            Text { textFormat: Text.PlainText; text: entry.line; font.family: Theme.ui; font.pixelSize: Theme.fs12; color: Theme.muted }
        }
        Text {
            id: chevron
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: "›"
            font.pixelSize: Theme.fs17
            color: Theme.muted
        }
    }

    // The editor over the home screen: a fresh page (and form) for every record opened.
    Repeater {
        model: screen.editing && cvm.mode !== "bulk" ? [cvm.mode + "\u0001" + cvm.editId] : []
        EditorPage {
            width: screen.width
            height: screen.height
            kind: cvm.mode
            recordId: cvm.editId
            onClosed: cvm.home()
        }
    }
    // The bulk import over the home screen, fresh each time it is opened.
    Loader {
        active: cvm.mode === "bulk"
        width: screen.width
        height: screen.height
        sourceComponent: BulkImportPage { onClosed: cvm.home() }
    }
}
