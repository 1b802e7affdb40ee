import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmora.Shell

// The bulk import sub-screen of the constructor: a page pasted or loaded from files,
// cut into entries of one kind, reviewed as a checklist and saved in one batch.
Item {
    id: page
    signal closed()

    BulkImportViewModel { id: bulk }

    readonly property var kindOptions: {
        const out = []
        for (let i = 0; i < bulk.kinds.length; ++i) out.push({ value: String(i), text: bulk.kinds[i] })
        return out
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: column.implicitHeight + 80
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        T.ScrollBar.vertical: ScrollBarK {}

        ColumnLayout {
            id: column
            visible: bulk.hasLibrary
            width: Math.min(Theme.contentMax, page.width - 32)
            x: Math.round((page.width - width) / 2)
            y: 16
            spacing: Theme.gap

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                KButton {
                    variant: "ghost"
                    size: "sm"
                    iconName: "ra-return-arrow"
                    text: "назад"
                    onClicked: page.closed()
                }
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: "Конструктор"
                    elide: Text.ElideRight
                    font.family: Theme.ui
                    font.pixelSize: Theme.fs13
                    color: Theme.muted
                }
            }

            Card {
                Layout.fillWidth: true
                title: "Массовый импорт"
                FormNote {
                    text: "Вставьте сразу несколько записей — хоть страницу целиком — или киньте сохранённые страницы файлами (Ctrl+S в браузере → .html, можно несколько). Разрежу по заголовкам вида «Название [English]» или по строкам «---», разберу каждую и покажу список на проверку."
                }
                LabeledSelect {
                    label: "Тип записей"
                    options: page.kindOptions
                    value: String(bulk.kindIndex)
                    onPicked: (v) => bulk.kindIndex = Number(v)
                }
                FormArea {
                    rows: 10
                    maxRows: 16
                    placeholder: "Артистичный [Actor]\n…текст…\n\nВезунчик [Lucky]\n…текст…"
                    accessibleName: "Текст страницы"
                    text: bulk.text
                    onEdited: (value) => bulk.text = value
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    KButton {
                        variant: "primary"
                        iconName: "ra-scroll-unfurled"
                        text: "Разобрать"
                        enabled: bulk.text.trim() !== ""
                        onClicked: bulk.parse()
                    }
                    KButton {
                        iconName: "ra-quill-ink"
                        text: "Из файлов (.txt / .html)"
                        Accessible.name: "Из файлов"
                        onClicked: bulk.chooseFiles()
                    }
                }
                RowLayout {
                    visible: bulk.error !== ""
                    Layout.fillWidth: true
                    spacing: 6
                    Icon { name: "ra-cancel"; size: Theme.iconSm; color: Theme.danger; Layout.alignment: Qt.AlignTop }
                    Text {
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        text: bulk.error
                        wrapMode: Text.WordWrap
                        font.family: Theme.ui
                        font.pixelSize: Theme.fs13
                        color: Theme.danger
                    }
                }
            }

            Card {
                visible: bulk.savedCount >= 0
                objectName: "bulkSaved"
                Layout.fillWidth: true
                Row {
                    spacing: 0
                    Text { textFormat: Text.PlainText; text: "Сохранено: "; font.family: Theme.ui; font.pixelSize: Theme.fs15; color: Theme.text }
                    Text { textFormat: Text.PlainText; text: String(bulk.savedCount); font.family: Theme.ui; font.pixelSize: Theme.fs15; font.bold: true; color: Theme.text }
                    Text { textFormat: Text.PlainText; text: ". Записи уже в Базе знаний."; font.family: Theme.ui; font.pixelSize: Theme.fs15; color: Theme.text }
                }
            }

            Card {
                visible: bulk.parsed
                objectName: "bulkResult"
                Layout.fillWidth: true
                title: "Найдено записей: " + bulk.cards.count
                trailing: [
                    Text {
                        textFormat: Text.PlainText
                        text: bulk.checkedCount + " к сохранению"
                        font.family: Theme.ui
                        font.pixelSize: Theme.fs13
                        color: Theme.muted
                    }
                ]

                Column {
                    id: cardRows
                    Layout.fillWidth: true
                    spacing: Theme.gapSm
                    visible: cardRepeater.count > 0
                    Repeater {
                        id: cardRepeater
                        model: bulk.cards
                        delegate: CardRow { width: cardRows.width }
                    }
                }
                KButton {
                    visible: bulk.cards.count > 0
                    Layout.fillWidth: true
                    fullWidth: true
                    variant: "primary"
                    iconName: "ra-save"
                    text: "Сохранить выбранные (" + bulk.checkedCount + ")"
                    Accessible.name: "Сохранить выбранные"
                    enabled: bulk.checkedCount > 0
                    onClicked: bulk.save()
                }
                FormNote {
                    text: "«2-я версия» — имя уже есть (напр. переиздание MPMM): сохранится отдельно, старую не тронет; снимите галочку, если не нужна. Недоразобранные сняты. Сохранённое сразу видно в Базе знаний — старую и новую различите по бонусам."
                          + (bulk.skipped > 0 ? " Пропущено обрывков и чужеродных кусков (навигация, приложенные statblock-и): " + bulk.skipped + "." : "")
                }
            }
        }
    }

    // One recognised entry: its check box, name, summary and marks.
    component CardRow: T.AbstractButton {
        id: row
        required property int index
        required property string name
        required property string summary
        required property bool ok
        required property bool same
        required property bool dup
        required property bool picked
        implicitHeight: rowLayout.implicitHeight + 12
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        checkable: false
        Accessible.role: Accessible.CheckBox
        Accessible.name: row.name
        Accessible.checkable: true
        Accessible.checked: row.picked
        Keys.onSpacePressed: bulk.toggle(row.index)
        onClicked: bulk.toggle(row.index)
        background: Rectangle {
            radius: Theme.radiusSm
            color: !row.ok ? Theme.sunken : row.hovered ? Theme.hover : "transparent"
            border.width: row.visualFocus ? 2 : 0
            border.color: Theme.accent
        }
        contentItem: Item {}
        RowLayout {
            id: rowLayout
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            spacing: 10
            Rectangle {
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 2
                implicitWidth: 18
                implicitHeight: 18
                radius: 4
                color: row.picked ? Theme.accent : "transparent"
                border.width: row.picked ? 0 : 2
                border.color: Theme.muted
                Text {
                    anchors.centerIn: parent
                    visible: row.picked
                    textFormat: Text.PlainText
                    text: "✓"
                    font.pixelSize: 13
                    font.bold: true
                    color: Theme.textOnAccent
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: row.name
                    wrapMode: Text.WordWrap
                    font.family: Theme.ui
                    font.pixelSize: Theme.fs15
                    font.bold: true
                    color: Theme.text
                }
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: row.summary
                    wrapMode: Text.WordWrap
                    font.family: Theme.ui
                    font.pixelSize: Theme.fs13
                    color: row.ok ? Theme.muted : Theme.danger
                }
            }
            Tag {
                visible: row.same
                Layout.alignment: Qt.AlignTop
                text: "уже есть"
                HoverHandler { id: sameHover }
                Tip { visible: sameHover.hovered; text: "Точно такая же запись уже есть в библиотеке — добавлять нечего" }
            }
            Tag {
                visible: row.dup
                Layout.alignment: Qt.AlignTop
                tone: "outline"
                tagColor: Theme.accent
                text: "2-я версия"
                HoverHandler { id: dupHover }
                Tip { visible: dupHover.hovered; text: "Такое имя уже есть, но содержимое отличается — сохранится как отдельная 2-я версия" }
            }
        }
    }
}
