import QtQuick
import QtQuick.Layouts
import Velmora.Shell

// The background's form; gear lines, money and aliases of a stored background are
// kept as they are, personality tables are shown and kept.
ColumnLayout {
    id: root
    property var editor: null
    readonly property var tables: editor && editor.form.personalization !== undefined ? editor.form.personalization : []
    spacing: Theme.gap

    ImportCard {
        editor: root.editor
        placeholder: "Вставьте текст предыстории или распознайте скрин:\nПреступник\nВладение навыками: Обман, Скрытность\nОсобенность: Преступный контакт\n…"
        note: "Скрин/текст раскладывается: навыки, инструменты, языки, особенность. OCR офлайн."
    }
    FormSection {
        title: "Предыстория"
        FormField { editor: root.editor; key: "name"; label: "Название"; placeholder: "Контрабандист" }
        ChipGroup { editor: root.editor; key: "skills"; list: "skills"; label: "Владение навыками" }
        FormField {
            editor: root.editor
            key: "choiceCount"
            label: "Навыков на выбор"
            hint: "сверх отмеченных — напр. «или один навык на ваш выбор»"
            placeholder: "0"
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.gapSm
            FormField { editor: root.editor; key: "tools"; label: "Инструменты"; hint: "через запятую"; placeholder: "воровские инструменты"; Layout.preferredWidth: 1; Layout.alignment: Qt.AlignTop }
            FormField { editor: root.editor; key: "languages"; label: "Языки"; placeholder: "один на выбор"; Layout.preferredWidth: 1; Layout.alignment: Qt.AlignTop }
        }
        FormArea {
            editor: root.editor
            key: "equipment"
            label: "Снаряжение"
            hint: "как в книге; «на выбор» решает игрок"
            rows: 2
            placeholder: "Музыкальный инструмент (на ваш выбор), костюм, поясной кошель с 15 зм"
        }
        FormArea {
            editor: root.editor
            key: "text"
            label: "Описание"
            hint: "флавор предыстории"
            rows: 3
            placeholder: "Хоть вы и не великан, вы выросли среди великанов…"
        }
        FormArea {
            editor: root.editor
            key: "notes"
            label: "Заметка мастера"
            hint: "особые правила кампании"
            rows: 2
            placeholder: "Если Мастер разрешит эту предысторию — вся партия получает бонусную черту…"
        }
    }
    FormSection {
        title: "Особенность"
        FormField { editor: root.editor; key: "featureName"; label: "Название"; placeholder: "Свои на улице"; accessibleName: "Название особенности" }
        FormArea { editor: root.editor; key: "featureText"; label: "Текст"; rows: 3; placeholder: "Что даёт особенность…"; accessibleName: "Текст особенности" }
    }
    FormSection {
        visible: root.tables.length > 0
        title: "Персонализация"
        FormNote { text: "Захвачено из импорта — на листе показываются выпадающими списками:" }
        Column {
            id: tableLines
            Layout.fillWidth: true
            spacing: Theme.gapSm
            visible: tableRepeater.count > 0
            Repeater {
                id: tableRepeater
                model: root.tables
                Flow {
                    required property var modelData
                    width: tableLines.width
                    spacing: 0
                    Text { textFormat: Text.PlainText; text: modelData.label; font.family: Theme.ui; font.pixelSize: Theme.fs13; font.bold: true; color: Theme.text }
                    Text { textFormat: Text.PlainText; text: " · " + (modelData.options ? modelData.options.length : 0) + " шт."; font.family: Theme.ui; font.pixelSize: Theme.fs13; color: Theme.text }
                }
            }
        }
    }
}
