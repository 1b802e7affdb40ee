import QtQuick
import QtQuick.Layouts
import Velmora.Shell

// The import card at the top of every editor: paste a rule text or add screenshots
// recognised offline, then let the editor fill its form from the text. Closed it
// shows only the editor's note. The text lives while the editor is open.
Card {
    id: card
    objectName: "importCard"
    property var editor: null
    property string placeholder: ""
    property string note: ""
    property bool open: false
    Layout.fillWidth: true
    title: "Импорт: скрин или текст"
    trailing: [
        KButton {
            size: "sm"
            variant: "ghost"
            text: card.open ? "Скрыть" : "Открыть"
            Accessible.name: card.open ? "Скрыть импорт" : "Открыть импорт"
            onClicked: card.open = !card.open
        }
    ]

    FormNote {
        visible: !card.open
        text: card.note !== "" ? card.note
              : "Скрин с сайта или вставленный текст раскладывается по полям; потом поправите вручную. Можно несколько скринов подряд. OCR офлайн, картинка остаётся на устройстве."
    }
    ImportCardModel { id: reader }

    Flow {
        visible: card.open
        Layout.fillWidth: true
        spacing: 10
        KButton {
            id: shotButton
            size: "sm"
            iconName: "ra-binoculars"
            text: reader.busy ? "Распознаю… " + reader.progress + "%"
                  : reader.count > 0 ? "+ ещё скрин" : "Скрин со страницы"
            Accessible.name: reader.busy ? "Распознаю" : reader.count > 0 ? "ещё скрин" : "Скрин со страницы"
            enabled: !reader.busy
            onClicked: reader.chooseScreenshot()
        }
        KButton {
            visible: reader.busy
            size: "sm"
            variant: "ghost"
            text: "Отмена"
            Accessible.name: "Отменить распознавание"
            onClicked: reader.cancel()
        }
        Text {
            textFormat: Text.PlainText
            height: shotButton.height
            verticalAlignment: Text.AlignVCenter
            text: reader.count > 0 ? "добавлено скринов: " + reader.count : "картинка не покидает устройство"
            font.family: Theme.ui
            font.pixelSize: Theme.fs12
            color: Theme.muted
        }
    }
    Rectangle {
        visible: card.open && reader.busy
        Layout.fillWidth: true
        implicitHeight: 4
        radius: 2
        color: Theme.sunken
        Accessible.role: Accessible.ProgressBar
        Accessible.name: "Ход распознавания"
        Rectangle {
            width: parent.width * Math.max(0, reader.progress) / 100
            height: parent.height
            radius: 2
            color: Theme.accent
        }
    }
    RowLayout {
        visible: card.open && reader.error !== ""
        Layout.fillWidth: true
        spacing: 6
        Icon { name: "ra-cancel"; size: Theme.iconSm; color: Theme.danger; Layout.alignment: Qt.AlignTop }
        Text {
            objectName: "ocrError"
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: reader.error
            wrapMode: Text.WordWrap
            font.family: Theme.ui
            font.pixelSize: Theme.fs13
            color: Theme.danger
        }
    }
    FormNote {
        visible: card.open
        text: "Длинную страницу можно снять в несколько скринов — текст склеится. Когда всё на месте — «Разобрать по полям»."
    }
    FormArea {
        visible: card.open
        rows: 6
        placeholder: card.placeholder
        accessibleName: "Текст для импорта"
        text: reader.text
        onEdited: (value) => reader.text = value
    }
    Flow {
        visible: card.open
        Layout.fillWidth: true
        spacing: 8
        KButton {
            size: "sm"
            iconName: "ra-quill-ink"
            text: "Разобрать по полям"
            enabled: reader.text.trim() !== "" && !reader.busy
            onClicked: {
                if (card.editor.applyImport(reader.text)) card.open = false
            }
        }
        KButton {
            visible: reader.text.trim() !== ""
            size: "sm"
            variant: "ghost"
            text: "Очистить"
            onClicked: reader.clear()
        }
    }
}
