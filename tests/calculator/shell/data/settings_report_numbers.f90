! Expected number lines of the settings report (as the screen shows them: two blanks, then the
! line), written with the report's own edit descriptors for two sets of settings:
! gfortran -o numbers settings_report_numbers.f90 && ./numbers (writes the two .txt files here).
program numbers
  implicit none
  integer, parameter :: u = 20
  call report('settings_report_numbers_a.txt', 500000, 3.0, 0.03, 3.0, -999.0, -999.0, 0.02, 170.0, 1.5406, &
              [0.0055, -0.0015, 0.0036, 0.3, 0.3], [50.0, 100.0, 0.01, 0.01, 120.0], &
              [0.0055, -0.0015, 0.0036, 0.01, 0.01], [50.0, 100.0, 0.025, 0.025, 140.0], &
              reshape([1.0, 0.0, 0.0, 0.0, -1.0, 0.0, 0.0, 0.0, 1.0], [3, 3]), 'mirror b')
  call report('settings_report_numbers_b.txt', 123456789, 12.5, 12.5, 0.5, 1234567.0, 123.0, -0.5, -170.5, 12345.678, &
              [-1.0, 99999.0, 123456.0, 0.0, 1.0], [0.0, 2.5, 0.125, -3.0, 1.0e6], &
              [1.0, 2.0, 3.0, 4.0, 5.0], [6.0, 7.0, 8.0, 9.0, 10.0], &
              reshape([100.0, -2.0, 0.0, 1.0, -10.0, 1.0, -99.0, 5.0, 0.0], [3, 3]), 'wide')
contains
  subroutine report(file, nref, isig, thr, dmax, temp, uthr, lock, tors, wave, xp, xpat, np, npat, m, text)
    character(len=*), intent(in) :: file, text
    integer, intent(in) :: nref
    real, intent(in) :: isig, thr, dmax, temp, uthr, lock, tors, wave, xp(5), xpat(5), np(5), npat(5), m(3, 3)
    character(len=*), parameter :: uc = '       ! U value of the Cagliotti formula : FWHM2 = U*TAN**2(theta) + V*TAN(theta) + W'
    character(len=*), parameter :: ec = '       ! Lorentzian components : eta = eta0 + 2theta * eta1'
    open(u, file=file, status='replace')
    write(u, '(2a,i8)') '  ', '   > hkl_reflections = ', nref
    write(u, '(2a,f5.2)') '  ', '   > I_sig          = ', isig
    write(u, '(2a,f5.2)') '  ', '   > threshold      =', thr
    write(u, '(2a,f5.2)') '  ', '   > d_max_A        = ', dmax
    write(u, '(2a,f8.2)') '  ', '   > Temperature    = ', temp
    write(u, '(2a,f8.2)') '  ', '   > U_threshold    = ', uthr
    write(u, '(2a,f5.2,a)') '  ', '   > LOCK_wave_value            = ', lock, '       ! lock wavelength to anticathode value'
    write(u, '(2a,f6.2,a)') '  ', '   > CIF_torsion_limit          = ', tors, '      ! exclude torsion angle if greater'
    write(u, '(2a,f10.5,a)') '  ', '   > pdp_wave                   = ', wave, &
        '  ! Wavelength used for powder diffraction pattern simulation'
    call block('X', xp, xpat)
    call block('N', np, npat)
    write(u, '(2x,3x,a,i1,22x,a,3(2x,3f3.0),a,a)') '> MAT_', 1, '=', m, '   !  ', text
    close(u)
  end subroutine
  subroutine block(p, prof, pat)
    character(len=*), parameter :: uc = '       ! U value of the Cagliotti formula : FWHM2 = U*TAN**2(theta) + V*TAN(theta) + W'
    character(len=*), parameter :: ec = '       ! Lorentzian components : eta = eta0 + 2theta * eta1'
    character(len=1), intent(in) :: p
    real, intent(in) :: prof(5), pat(5)
    write(u, '(2a,f10.5,a)') '  ', '   > ' // p // '_profile_U            = ', prof(1), uc
    write(u, '(2a,f10.5)') '  ', '   > ' // p // '_profile_V            = ', prof(2)
    write(u, '(2a,f10.5)') '  ', '   > ' // p // '_profile_W            = ', prof(3)
    write(u, '(2a,f10.5,a)') '  ', '   > ' // p // '_profile_eta0         = ', prof(4), ec
    write(u, '(2a,f10.5)') '  ', '   > ' // p // '_profile_eta1         = ', prof(5)
    write(u, '(2a,f10.5)') '  ', '   > ' // p // '_Pattern_background     = ', pat(1)
    write(u, '(2a,f10.5)') '  ', '   > ' // p // '_Pattern_scale          = ', pat(2)
    write(u, '(2a,f10.5)') '  ', '   > ' // p // '_Pattern_step           = ', pat(3)
    write(u, '(2a,f10.5)') '  ', '   > ' // p // '_Pattern_xmin           = ', pat(4)
    write(u, '(2a,f10.5)') '  ', '   > ' // p // '_Pattern_xmax           = ', pat(5)
  end subroutine
end program
