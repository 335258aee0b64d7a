#!/usr/bin/python3
"""Prints the reference rows of water_test.cpp: density and kinematic viscosity of
water at 0.3 MPa, from Debian's python3-iapws (IAPWS-IF97 region 1 for the
density, the IAPWS 2008 viscosity at that density).

    /usr/bin/python3 tests/design/make_water_table.py
"""
from iapws import IAPWS97

TEMPERATURES = [1, 4, 10, 20, 30, 40, 50, 60, 70, 80, 82.5, 90, 95, 100, 110, 120, 130]

for celsius in TEMPERATURES:
    water = IAPWS97(T=273.15 + celsius, P=0.3)
    assert water.region == 1, celsius
    print('    {%s, %.10g, %.10g},' % (repr(float(celsius)), water.rho, water.nu))
