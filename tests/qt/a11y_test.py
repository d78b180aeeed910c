"""The running Qt window as a screen reader sees it, over AT-SPI: every control's role, name
and label, then Edit and Add pressed and the fields filled through the accessibility
interfaces alone, and Exit pressed the same way.
Argument: the program's process id. Run by a11y_test.sh, which checks the saved file."""

import sys
import time

import pyatspi

LIMIT_S = 10.0

HEADING = "Select URL to edit URL, User Name and Password:"
# Role, name, and the label that names it (None: it names itself). Qt's list reports no
# relations of its own: its heading is the label for it, one way only.
ONE_WAY = {"list"}
NAMED = [
    ("text", "URL", "URL:"),
    ("text", "User Name", "User Name:"),
    ("text", "Password", "Password:"),
    ("push button", "Add", None),
    ("push button", "Find URL", None),
    ("push button", "Edit", "Edit"),
    ("push button", "Delete", "Del"),
    ("push button", "User Name => clipboard", None),
    ("push button", "Open URL & Password => clipboard", None),
    ("push button", "Exit", None),
    ("list", HEADING.rstrip(":"), HEADING),
    ("check box", "Show password", None),
]
CONTROL_ROLES = {"text", "password text", "push button", "list", "check box"}


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def wait_for(what, condition):
    end = time.monotonic() + LIMIT_S
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            fail("waited %.0f s in vain for %s" % (LIMIT_S, what))
        time.sleep(0.05)


def window_of(pid):
    def find():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == pid and app.childCount > 0:
                return app.getChildAtIndex(0)
        return None

    return wait_for("the program's window on the accessibility bus", find)


def targets(accessible, relation_type):
    found = []
    for relation in accessible.getRelationSet():
        if relation.getRelationType() == relation_type:
            found += [relation.getTarget(i) for i in range(relation.getNTargets())]
    return found


def describe(control):
    labels = [t.name for t in targets(control, pyatspi.RELATION_LABELLED_BY)]
    return "%s %r labelled by %r" % (control.getRoleName(), control.name, labels)


def role(control):
    control.clear_cache()  # the role follows the mask: ask the program each time
    return control.getRoleName()


def check_names(controls):
    view = "\n  ".join(describe(c) for c in controls)
    unnamed = [c for c in controls if c.getRoleName() in CONTROL_ROLES and not c.name]
    if unnamed:
        fail("%d controls without a name; the window reads:\n  %s" % (len(unnamed), view))
    for want_role, name, label in NAMED:
        matching = [c for c in controls if c.name == name and c.getRoleName() == want_role]
        if len(matching) != 1:
            fail("no single %s named %r; the window reads:\n  %s" % (want_role, name, view))
        control = matching[0]
        labelled_by = [t.name for t in targets(control, pyatspi.RELATION_LABELLED_BY)]
        if label is None:
            if labelled_by:
                fail("%s has a label: %s" % (name, describe(control)))
            continue
        if want_role not in ONE_WAY and labelled_by != [label]:
            fail("%r is not labelled by the label %r: %s" % (name, label, describe(control)))
        labels = [c for c in controls if c.name == label and c.getRoleName() == "label"]
        label_for = [t.name for t in targets(labels[0], pyatspi.RELATION_LABEL_FOR)] if labels else []
        if label_for != [name]:
            fail("the label %r is not the label for %r but for %r" % (label, name, label_for))


def control(controls, want_role, name):
    return next(c for c in controls if c.name == name and c.getRoleName() == want_role)


def text_of(field):
    return field.queryText().getText(0, -1)


def rows_of(listbox):
    return [listbox.getChildAtIndex(i).name for i in range(listbox.childCount)]


def press(button):
    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Press" not in names:
        fail("%s offers no Press action: %r" % (describe(button), names))
    action.doAction(names.index("Press"))


def fill(fields, texts):
    for field, text in zip(fields, texts):
        field.queryEditableText().setTextContents(text)
    for field, text in zip(fields, texts):
        if field.getRoleName() == "text":
            wait_for("%r in the %s field" % (text, field.name), lambda: text_of(field) == text)


def main():
    window = window_of(int(sys.argv[1]))
    controls = [window.getChildAtIndex(i) for i in range(window.childCount)]
    check_names(controls)

    url, user_name, password = (control(controls, "text", n)
                                for n in ("URL", "User Name", "Password"))
    listbox = control(controls, "list", HEADING.rstrip(":"))
    buttons = {n: control(controls, "push button", n) for n in ("Add", "Edit", "Exit")}

    # A row chosen in the list shows its entry, the password masked: a password field.
    wait_for("the one row of the list", lambda: rows_of(listbox) == ["b.example"])
    listbox.queryTable().addRowSelection(0)
    wait_for("the row's entry in the fields", lambda: text_of(url) == "b.example")
    wait_for("the masked password's role", lambda: role(password) == "password text")
    if "pw-b" in text_of(password):
        fail("the masked password reads in the clear")

    fill([url, user_name, password], ["https://alpha.example.com/login work", "ann", "pw-a"])
    press(buttons["Edit"])
    wait_for("the edited row", lambda: rows_of(listbox) == ["https://alpha.example.com/login work"])

    fill([url, user_name, password], ["www.bravo.example.org", "bo", "pw-o"])
    press(buttons["Add"])
    wait_for("the added row", lambda: rows_of(listbox) == [
        "https://alpha.example.com/login work", "www.bravo.example.org"])

    press(buttons["Exit"])
    print("the window reads as it should; Edit, Add and Exit pressed through AT-SPI")


main()
