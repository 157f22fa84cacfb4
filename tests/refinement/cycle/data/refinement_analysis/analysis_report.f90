! Expected summary (unit 8) and parameter-file (unit 2) lines of the analysis of the refinement
! of the three-phase constant-wavelength pattern of refinement_analysis_test.cpp, written with
! the report's own formats. The derived quantities (s, D, Q, DQ, Delta, ratios, degrees of
! freedom, SCOR values, region sums) are computed here from the pattern's data in single
! precision; the effective numbers of reflections are worked out by hand from the positions:
!   phase 1 (x = 0.75): 15.00 alone, 20.00 beside the phase-2 reflection at 20.02, and the pair
!            30.00/30.03 (FWHM 0.08) that overlaps at p = 1 and 1/2 but not at 1/4;
!   phase 2 (x = 0.25): 20.02 and 40.00 (alone); phase 3 holds integrated intensities (Irf 4).
! gfortran analysis_report.f90 -o report && ./report
program analysis_report
  implicit none
  real, parameter :: pi = 3.14159265, lambda = 1.5406, chi2 = 2.5
  real :: t1, t2, s1, s2, d1, d2, q1, q2, g(4), fw, enref(3), x(2), enp(3, 2), rat(3, 2), dof(3, 2), c(3, 2)
  real :: scor(3, 2), scott(3), sexp(3), x2(2), tp(2), wp(2), vol(2), q, dq, delta, dd, rw, rfw
  integer :: i, ph, nsym(2), nintdp(2), nprofp(2), nref(2), ig, l
  character(len=*), parameter :: rule = '       ----------------------------------------------------'

  open(8, file='report_summary.txt', status='replace')
  open(2, file='report_parameters.txt', status='replace')
  t1 = 15.0; t2 = 40.0
  s1 = 2.0 * real(sin(dble(t1 / 2.0) * 3.141592653589793d0 / 180d0)) / lambda
  s2 = 2.0 * real(sin(dble(t2 / 2.0) * 3.141592653589793d0 / 180d0)) / lambda
  d1 = 1.0 / s1; d2 = 1.0 / s2
  q1 = 0.5 / d1; q2 = 0.5 / d2
  ! points 1..2001, region i <= 500, 1000, 1500, else; residual Y - YC with Y = 0 and YC the
  ! calculated count with its background (BK = 10): YC = 11 + mod(i, 7); points 1726..1776 lie
  ! in the excluded region 44.5 .. 45.5
  g = 0.0
  do i = 1, 2001
    if (i >= 1726 .and. i <= 1776) cycle
    l = 4
    if (i <= 1500) l = 3
    if (i <= 1000) l = 2
    if (i <= 500) l = 1
    g(l) = g(l) - (11.0 + real(mod(i, 7)))
  end do
  fw = (0.1 + 0.1 + 0.1 + 0.08 + 0.08 + 0.12) / 6.0
  x(1) = 300.0 / 400.0; x(2) = 100.0 / 400.0
  rw = x(1) * 4.0 + x(2) * 6.0
  rfw = x(1) * 3.0 + x(2) * 5.0
  enref = (/ 3.0, 3.0, 3.5 /)
  enp(:, 1) = (/ 2.5, 2.5, 3.0 /); enp(:, 2) = (/ 0.5, 0.5, 0.5 /)
  nintdp = (/ 2, 0 /); nprofp = (/ 2, 2 /); nref = (/ 4, 2 /)
  x2 = (/ 40.0, 12.0 /)
  do ph = 1, 2
    do l = 1, 3
      rat(l, ph) = enp(l, ph) / max(1.0, real(nintdp(ph)))
      dof(l, ph) = max(1.0, enp(l, ph) - real(nintdp(ph)))
      c(l, ph) = x2(ph) / dof(l, ph)
      scor(l, ph) = sqrt(c(l, ph) / chi2)
    end do
  end do
  ig = int(real(2 - 1000 + 4) + 1100.7)
  do l = 1, 3
    scott(l) = abs(ig / (enref(l) - 2.0) + 1.0)
    sexp(l) = sqrt(scott(l) / chi2)
  end do

  write(8, '(/,/,a)') rule
  write(8, '(a,i2,a)') '       -    ANALYSIS OF THE REFINEMENT FOR PATTERN # ', 1, '   -'
  write(8, '(a,/,/)') rule
  write(8, '(a,/)') ' => GLOBAL INDICATORS:'
  write(8, '(a)') '    The first and last reflections appears at:'
  write(8, '(a,2f14.3)') '    2theta(degrees)/T.O.F(microsecs)/Energy(KeV) => ', t1, t2
  write(8, '(a,2f10.4)') '    s (angstroms-1) => ', s1, s2
  write(8, '(a,2f10.4)') '    D (angstroms  ) => ', d1, d2
  write(8, '(a,2f10.4)') '    sin(theta/lamb) => ', q1, q2
  write(8, '(a,2f10.4,/)') '    Q (angstroms-1) => ', 4.0 * pi * q1, 4.0 * pi * q2
  write(8, '(2(a,f8.4))') '    The average FWHM is: ', fw, '  Fwhm(av)/step = ', fw / 0.02
  write(8, '(/,a,4f11.2,a,/,a,f11.2,/)') ' => Sum(Yiobs-Yical): ', g, ' <- Four regions', &
       '            Total ->  ', g(1) + g(2) + g(3) + g(4)
  write(8, '(a,f8.2,a,f8.2)') '  Expected Rp (background uncorrected): ', 0.0, ' Observed-> ', 12.5
  write(8, '(a,f8.2,a,f8.2)') '  Expected cRp(background   corrected): ', 0.0, ' Observed-> ', 20.25
  write(8, '(a,f8.2)') '  -> Ratio Rp/Exp=cRp/cExp: ', 0.0
  write(8, '(a,f8.2)') '  Weighted Average Bragg R-factor: ', rw
  write(8, '(a,f8.2)') '  Weighted Average      RF-factor: ', rfw
  write(8, '(a,f8.2,/)') '  Reduced Chi-square : ', chi2
  write(8, '(a,i6)') ' => Total number of "independent" reflections: ', 6
  write(8, '(a,/,3(a,f6.1,/))') '    Effective number (account for resolution) of reflections: ', &
       '                      at level p=1.00  :', enref(1), '                      at level p=0.50  :', enref(2), &
       '                      at level p=0.25  :', enref(3)
  write(8, '(a,/,a,/,a,/,/,a,/,/,a,/)') '    A reflection contributes as x/(x+nearest), where "x"  ', &
       '    is the fraction of the total area of the current phase and ', &
       '   "nearest" is the number of adjacent reflections verifying the formula:', &
       '    Postn-p*FWHM <= Postn(adjacent) <= Postn+p*FWHM ', &
       '   "nearest" is weighted by the corresponding "x(s)" '
  write(8, '(3(a,i6,/),a)') ' =>             Number of global  refined parameters: ', 2, &
       '                Number of profile refined parameters: ', 4, &
       '    Number of intensity-affecting refined parameters: ', 2, &
       '      (Preferred orientation belongs to this class)   '
  write(8, '(/,a,3(/,a,f6.1))') ' => (Effective Number of reflections)/(Number of intensity parameters)= refni', &
       '      Ratio ( Optimistic view,p=0.25): ', enref(3) / 2.0, '      Ratio (Pessimistic view,p=1.00): ', &
       enref(1) / 2.0, '      Ratio (   Eclectic view,p=0.50): ', enref(2) / 2.0
  write(2, '(a,2f8.3)') 'EXRP ', 0.0, 0.0
  write(2, '(a,i5,3f8.2)') 'REFL ', 6, enref
  write(2, '(a,3i5)') 'REFP ', 2, 4, 2
  write(2, '(a,3f8.2)') 'SOLV ', enref(1) / 2.0, enref(2) / 2.0, enref(3) / 2.0

  write(8, '(/,a,/)') ' => PHASE DEPENDENT INDICATORS:'
  write(8, '(a)') ' => Positions and FWHM of the sharpest reflection'
  write(8, '(/,a,/)') '     Phase  2Theta/TOF  FWHM     Q       DQ      Delta   Dd/d(%)'
  tp = (/ 30.0, 20.02 /); wp = (/ 0.08, 0.10 /); nsym = (/ 4, 8 /); vol = (/ 150.0, 300.0 /)
  do ph = 1, 2
    q = 4.0 * pi * real(sin(dble(tp(ph) / 2.0) * 3.141592653589793d0 / 180d0)) / lambda
    dq = 0.1096622 * wp(ph) * real(cos(dble(tp(ph) / 2.0) * 3.141592653589793d0 / 180d0)) / lambda
    dd = 100.0 * dq / q
    delta = 19.739208 * real(nsym(ph)) / (vol(ph) * q * q)
    write(8, '(i8,2x,f9.2,f9.4,f9.4,2f9.5,f7.3)') ph, tp(ph), wp(ph), q, dq, delta, dd
  end do
  write(8, '(/,a,/,a,/)') '   Q ,DQ(FWHM in Q-space) and Delta are given in 1/angstroms', &
       ' Delta is the expected step between consecutive reflections at Q'
  write(8, '(a)') ' Phase    %Cont  Nintdp  Nprofp   Nref      Enref(Effective)'
  write(8, '(a)') '                                         R:p=1  R:p=1/2  R:p=1/4'
  do ph = 1, 2
    write(8, '(1x,i5,f8.2,3i8,3f8.2,/,38x,3f8.2)') ph, 100.0 * x(ph), nintdp(ph), nprofp(ph), nref(ph), &
         enp(:, ph), rat(:, ph)
  end do
  write(8, '(7(a,/))') '  Where:', '  %Cont: percentage of the total integrated intensity (100x)', &
       ' Nintdp: Number of intensity-affecting refined parameters', &
       ' Nprofp: Number of profile refined parameters', &
       '   Nref: Number "independent" contributing reflections', &
       '  Enref: Effective Number of reflections for each p-value', 'R:p=1/n: Ratio Enref(Effective)/Nintdp'

  write(8, '(/,a,/)') ' => ANALYSIS OF STANDARD DEVIATIONS'
  do ph = 1, 2
    write(8, '(a,i2,a,3f8.2,/,a,a,3f8.2)') '    Phase: ', ph, ' Degrees of freedom for p=1, 1/2, 1/4: ', &
         dof(:, ph), '             ', ' Chi2 based on integrated intensities: ', c(:, ph)
  end do
  write(8, '(a,a,3f8.2)') '             ', " Calculated with Scott'S FORMULA     : ", scott
  write(8, '(/,a,/,a,/,a,/,a)') ' => Standard deviations concern the PRECISION of parameters and', &
       '    represent ACCURACY only if there is no systematic errors', &
       '    A better estimate of the accuracy of structural parameters', &
       '    is obtained multiplying sigmas by the parameter SCOR'
  write(8, '(a,f8.4,a)') ' -> SCOR = ', 1.75, " { Berar'S FORMULA}"
  write(8, '(a,f8.4,a)') ' -> SCOR = ', sqrt(fw / 0.02), " {Pawley'S FORMULA}"
  write(2, '(a,f10.4)') 'SCOR ', 1.75
  write(8, '(a)') " -> Application of modified Scott'S FORMULA"
  do ph = 1, 2
    write(8, '(a,3f8.4)') '    SCOR(p=1,1/2,1/4) = ', scor(:, ph)
    write(2, '(a,i1,2x,3f8.2)') 'SCOR', ph, scor(:, ph)
  end do
  write(8, '(a,3f8.4)') '    SCOR(expected Si) = ', sexp
  write(8, '(a,/,a)') "   Warning! Do not take into account Scott'S SCOR", '            These indicators are under test....'

  write(8, '(/,a,/)') ' => ANALYSIS OF CORRELATED PARAMETERS '
  write(8, '(a,i4,a,i4,a)') '  -> The parameter: ', 5, ' appears', 2, ' times'
  write(8, '(a,i4,a,i4,a)') '  -> The parameter: ', 7, ' appears', 2, ' times'
  write(8, '(a,i4,/)') '  -> The number of correlated parameters is :', 2
  write(8, '(a,i4,a)') ' => WARNING!!!  Parameter: ', 7, ' -> correlation of distinct kind'
  write(8, '(a,/,a,/,a)') ' => WARNING!:', '  Eclectic-view-ratio is TOO LOW (<4), if there is no constraint', &
       '  your intensity-affecting parameters could be rather inaccurate !'
  write(8, '(a)') ' => Please, check carefully what are you doing!'
  close(8)
  close(2)
end program analysis_report
