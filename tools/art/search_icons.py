#!/usr/bin/env python3
"""Draws the resume search's small icons (our own art) into resources/images as @2x PNGs."""
from icon_png import cover, png


def pulldown(x, y):
    # a grey triangle pointing down: its top edge at y 3, its tip at (8, 11)
    d = max(3 - y, abs(x - 8) - (11 - y) * 0.75)
    return (128, 128, 128, cover(d))


png("job_search_pulldown", 16, 14, pulldown)
