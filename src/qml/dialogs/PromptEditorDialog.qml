import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quipkeeper

// Writes a new prompt or changes one: title, content and tags. Title and content are checked
// only when "Create" / "Save" is pressed, both at once; the message under a failing field is
// its own label. The dialog reports its own events; the caller stores the prompt it returns.
// No field takes the focus at opening. Enter in the title or tags field confirms, Ctrl+Enter
// from the content does too.
AppDialog {
    id: dialog

    // The function that receives the answer of the current opening; called once.
    property var _answer: null
    property var _result: null
    // Only the "Cancel" button reports the cancel event; Escape and a click beside do not.
    property bool _cancelledByButton: false

    // prompt: a Prompt value to edit, or null for a new one. answer(prompt): the new or edited
    // Prompt value, or null for Cancel, Escape or a click beside the dialog.
    function ask(prompt, answer) {
        form.begin(prompt)
        _result = null
        _answer = answer
        open()
    }

    function confirm() {
        if (!form.confirm())
            return
        Analytics.capture(form.confirmedEvent, form.eventProperties)
        _result = form.result
        accept()
    }

    title: form.editMode ? AppLocalizations.editPromptTitle : AppLocalizations.newPromptTitle
    cancelText: AppLocalizations.cancelAction
    confirmText: form.editMode ? AppLocalizations.saveAction : AppLocalizations.createAction
    confirmFilled: true
    confirmCloses: false
    onConfirmClicked: confirm()
    // The content is 720 wide, narrower when the window leaves less room.
    width: Math.min(720 + leftPadding + rightPadding, (parent ? parent.width : 800) - 48)


    PromptEditorForm {
        id: form
    }

    ColumnLayout {
        width: parent.width
        spacing: 4

        InfoLabel {
            text: AppLocalizations.titleLabel
            color: Theme.contentOnSurfaceVariant
            font.pixelSize: 12
        }
        AppTextField {
            id: titleField
            objectName: "titleField"
            Layout.fillWidth: true
            Layout.bottomMargin: 8
            text: form.title
            onTextChanged: form.title = text
            errorText: form.titleInvalid ? AppLocalizations.titleLabel : ""
            Accessible.name: AppLocalizations.titleLabel
            Accessible.description: errorText
            onAccepted: dialog.confirm()
        }

        InfoLabel {
            text: AppLocalizations.contentLabel
            color: Theme.contentOnSurfaceVariant
            font.pixelSize: 12
        }
        AppTextArea {
            id: contentField
            objectName: "contentField"
            Layout.fillWidth: true
            Layout.bottomMargin: 8
            minimumLines: 6
            maximumLines: 14
            text: form.content
            errorText: form.contentInvalid ? AppLocalizations.contentLabel : ""
            textArea.objectName: "contentArea"
            textArea.onTextChanged: form.content = contentField.text
            textArea.Accessible.name: AppLocalizations.contentLabel
            textArea.Accessible.description: errorText
            textArea.Keys.onPressed: (event) => {
                if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                        && (event.modifiers & Qt.ControlModifier)) {
                    event.accepted = true
                    dialog.confirm()
                }
            }
        }

        InfoLabel {
            text: AppLocalizations.tagsLabel
            color: Theme.contentOnSurfaceVariant
            font.pixelSize: 12
        }
        AppTextField {
            id: tagsField
            objectName: "tagsField"
            Layout.fillWidth: true
            text: form.tags
            onTextChanged: form.tags = text
            Accessible.name: AppLocalizations.tagsLabel
            onAccepted: dialog.confirm()
        }
    }

    onCancelClicked: _cancelledByButton = true
    onAboutToShow: _cancelledByButton = false
    onClosed: {
        const answer = _answer
        const result = _result
        const cancelEvent = _cancelledByButton ? form.cancelledEvent : ""
        _answer = null
        _result = null
        _cancelledByButton = false
        form.begin(null) // the typed texts are not kept between openings
        if (typeof answer === "function")
            answer(result)
        if (cancelEvent !== "")
            Analytics.capture(cancelEvent)
    }
}
