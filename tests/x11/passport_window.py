"""The passport program's window for the real-display tests: its captions, and a complete
passport filled in from the keyboard as a teacher fills it (tests/x11/desktop.py)."""

import pyatspi

import desktop

CAPTION = "Электронный паспорт работы "
SAVE_BUTTON = "Записать файл с электронным паспортом работы"
REFUSAL_CAPTION = "Ошибка: не заполнено одно из обязательных полей"
SUCCESS_CAPTION = "Результат сохранения электронного паспорта работы"
IDENTIFIER = "550000"


def start(program, cwd, args=()):
    """Starts the program; gives the process, its accessible application and its X window."""
    process = desktop.start(program, cwd, args)
    window = desktop.wait_for_window(CAPTION, timeout=30)
    app = desktop.wait_until("the program on the accessibility bus",
                             lambda: desktop.application(process.pid))
    desktop.wait_until("the main window to take the focus",
                       lambda: desktop.input_focus() == window)
    return process, app, window


def click_control(app, role, name):
    x, y, width, height = desktop.extents(desktop.wait_for(app, role, name))
    desktop.click(x + width // 2, y + height // 2)


def choose(app, caption):
    """Chooses a radio button with a click on it, and waits until it shows as chosen."""
    click_control(app, pyatspi.ROLE_RADIO_BUTTON, caption)
    button = desktop.find(app, pyatspi.ROLE_RADIO_BUTTON, caption)
    desktop.wait_until(f'"{caption}" to be chosen', lambda: desktop.is_checked(button))


def fill_page(steps):
    """Each step: the keys to press, then a text to type or a function to call."""
    for keys, entry in steps:
        desktop.press(*keys)
        if callable(entry):
            entry()
        else:
            desktop.type_text(entry)


# Each page's required fields, in the order Tab reaches them: (keys before, text).
PAGE1 = [(["Tab"], "Мельница"), (["Tab"], "Модель."), (["Tab"], "Смотреть."),
         (["Tab", "Tab"], "Тверь")]
PAGE2 = [(["Tab"], "Петров"), (["Tab"], "Илья")]
PAGE3 = [([], "170100"), (["Tab"], "Соколова"), (["Tab"], "Елена"), (["Tab"], "Петровна"),
         (["Tab"], "Тверь"), (["Tab", "Tab", "Tab"], "педагог")]
PAGE4 = [([], "Школа 1"), (["Tab"], "Иванов И. И."), (["Tab"], "170000"), (["Tab"], "Тверь")]


def fill_passport(app, page1=PAGE1, identifier=IDENTIFIER):
    """From the start state, fills every required field; the focus ends on the identifier.
    `page1` may fill the first page otherwise, its fields as far as the postal address."""
    fill_page(page1)
    choose(app, "3. Техническое творчество")
    desktop.press("ctrl+Tab")
    choose(app, "Индивидуальная")
    fill_page(PAGE2)
    desktop.press("ctrl+Tab")
    fill_page(PAGE3)
    desktop.press("ctrl+Tab")
    fill_page(PAGE4 + [(["Tab", "Tab", "Tab"], identifier)])
    desktop.wait_for_focus(app, pyatspi.ROLE_TEXT, "Идентификатор работы:")
