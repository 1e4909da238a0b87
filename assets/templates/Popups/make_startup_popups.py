#!/usr/bin/env python3
"""Writes the start-up notices beside this script: no connection and a wrong device date.

Both are information cards (the InfoPopup class) under their own popup types, in the look of the other
service popups. Run from anywhere: python3 assets/templates/Popups/make_startup_popups.py
"""
import make_service_popups as s


def main():
    s.write("NoInternetPopup", s.popup(
        "NoInternetPopup", "InfoPopup", "NoInternet", (312, 280), "no_internet_title",
        [s.body("no_internet_info", 16, 120), s.one_button("InfoPopup", "OkButton", "info_ok", "Hide")],
        buttons=("Buttons/OkButton",)))
    s.write("NotValidDatePopup", s.popup(
        "NotValidDatePopup", "InfoPopup", "NotValidDatePopup", (312, 296), "invalid_date_title",
        [s.body("invalid_date_start", 16, 136), s.one_button("InfoPopup", "OkButton", "info_ok", "Hide")],
        buttons=("Buttons/OkButton",)))


if __name__ == "__main__":
    main()
