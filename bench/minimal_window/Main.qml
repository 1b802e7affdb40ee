import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A window like the program's (a plain Window of the same size) with a few controls.
Window {
    width: 1120
    height: 840
    visible: true
    title: "Velmora minimal window"
    color: "#f4efe6"

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 12
        Label {
            text: "Мои герои"
            font.pixelSize: 40
        }
        TextField {
            Layout.preferredWidth: 320
            placeholderText: "Имя героя"
        }
        RowLayout {
            spacing: 8
            Button { text: "Создать героя" }
            Button { text: "Импорт героя" }
            CheckBox { text: "Тёмная тема" }
        }
    }
}
