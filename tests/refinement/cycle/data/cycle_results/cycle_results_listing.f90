! Expected listing (unit 7), summary (unit 8) and parameter-file (unit 2) lines of the final
! cycle (2 of 2) of a small job: one phase "Test phase" (P n m a, Jbt 0, betas), atoms Pb and
! O1, six refined parameters, parameter 5 boxed in [0, 0.61], one linear restraint of three
! terms, R_at = 0.8 and R_an = 0.5. The arithmetic is single precision as the model's.
! Standard deviations are written as computed: a field too narrow for one (12.5 in F8.5, 1300
! and 12500 in I3) is as much wider as the number needs.
! gfortran cycle_results_listing.f90 -o listing && ./listing
program cycle_results_listing
  implicit none
  real :: vx(6), sig(6), rat, ran, shift, chi2, s2, lr
  real :: pb(18), o1(18), dpb(18), spb(18), do1(18), so1(18)
  real :: valx(6), dvx(6)
  integer :: k
  character(len=6) :: lpb = 'Pb    ', lo1 = 'O1    '
  character(len=300) :: eq
  character(len=164) :: name = 'Test phase'
  character(len=20) :: symbol = 'P n m a'

  rat = 0.8; ran = 0.5
  vx = (/ 0.002, -0.001, 0.05, 0.0002, 0.03, -0.1 /)
  sig = (/ sqrt(1.0e-6), sqrt(4.0e-6), sqrt(1.69), sqrt(1.0e-8), sqrt(2.5e-5), sqrt(156.25) /)
  pb = 0.0; o1 = 0.0; dpb = 0.0; spb = 0.0; do1 = 0.0; so1 = 0.0
  pb(1:5) = (/ 0.1875, 0.25, 0.1667, 1.2, 0.5 /)
  o1(1:5) = (/ 0.0, 0.25, 0.6, 0.9, 1.0 /)
  o1(13:18) = (/ 0.0050, 0.0030, 0.0020, 0.0025, 0.0, 0.0 /)

  ! Pb: X -1 x p1, Z p2, B p3; O1: X p1, Z p5 (boxed), B p6, beta11 p4, beta12 0.5 x p4.
  dpb(1) = rat * (-1.0) * vx(1); spb(1) = abs(sig(1) * (-1.0)); pb(1) = pb(1) + dpb(1)
  dpb(3) = rat * 1.0 * vx(2);    spb(3) = sig(2);               pb(3) = pb(3) + dpb(3)
  dpb(4) = rat * 1.0 * vx(3);    spb(4) = sig(3);               pb(4) = pb(4) + dpb(4)
  valx(3) = pb(4); dvx(3) = dpb(4); valx(2) = pb(3); dvx(2) = dpb(3)
  do1(1) = rat * 1.0 * vx(1);    so1(1) = sig(1);               o1(1) = o1(1) + do1(1)
  valx(1) = o1(1); dvx(1) = do1(1)
  do1(3) = rat * 1.0 * vx(5);    so1(3) = sig(5)
  shift = o1(3) + do1(3)
  if (shift > 0.61) o1(3) = 0.61
  valx(5) = o1(3); dvx(5) = do1(3)
  do1(4) = rat * 1.0 * vx(6);    so1(4) = sig(6);               o1(4) = o1(4) + do1(4)
  valx(6) = o1(4); dvx(6) = do1(4)
  do1(13) = ran * 1.0 * vx(4);   so1(13) = sig(4);              o1(13) = o1(13) + do1(13)
  valx(4) = o1(13); dvx(4) = do1(13)
  do1(16) = ran * 0.5 * vx(4);   so1(16) = abs(sig(4) * 0.5);   o1(16) = o1(16) + do1(16)

  chi2 = 1.234; s2 = 4000.0
  ! LR = Chi2 x sum of ((obs - calc) / sigma)^2 over the restraints
  lr = chi2 / (0.01 * 0.01) * (1.0 - 0.95) * (1.0 - 0.95)

  open(7, file='listing.txt', status='replace')
  open(8, file='summary.txt', status='replace')
  open(2, file='parameters.txt', status='replace')

  ! Opening
  write(7, '(a,120a1)') ' ', ('+', k = 1, 120)
  write(7, '(a)') ''
  write(7, '(a,i4)') ' => CYCLE No.: ', 2
  write(8, '(a)') ''
  write(8, '(a)') ' ==> RESULTS OF REFINEMENT:'
  write(8, '(a)') ''
  write(8, '(a)') ''
  write(8, '(a,i4)') ' => No. of fitted parameters: ', 6
  write(8, '(a)') ''

  ! Phase headings
  write(7, '(a,87a1)') ' ', ('-', k = 1, 87)
  write(7, '(a,i2,a,a70)') ' => Phase ', 1, ' Name: ', name
  write(7, '(a,87a1)') ' ', ('-', k = 1, 87)
  write(7, '(a)') ' => New parameters, shifts, and standard deviations'
  write(7, '(a)') ''
  write(7, '(a)') ' Atom        x       dx      sx       y       dy      sy       ' // &
                  'z       dz      sz       B       dB      sB      occ.    docc.   socc.'
  write(7, '(a)') ''
  write(8, '(a)') ''
  write(8, '(78a1)') ('-', k = 1, 78)
  write(8, '(a,i2,1x,a40,a20)') ' => Phase No. ', 1, name, symbol
  write(8, '(78a1)') ('-', k = 1, 78)
  write(8, '(a)') ''
  write(8, '(a,i3,a,i6,a)') ' =>  No. of reflections for pattern#: ', 1, ':', 123, '/2'
  write(8, '(a)') ''
  write(2, '(a,i1,1x,a30)') 'PHAS', 1, name
  write(2, '(a,a20)') 'SPGR ', symbol
  write(2, '(a,i4)') 'NATM ', 2
  write(2, '(a,4i4)') 'COND ', 0, 1, 0, 0
  write(8, '(a)') ''
  write(8, '(a)') ' ==> ATOM PARAMETERS:'
  write(8, '(a)') ''
  write(8, '(a)') '  Name      x     sx       y     sy       z      sz      B   sB   occ. socc.  Mult'

  ! Atom lines
  write(2, '(a,a,5f10.5,2i3,i5)') 'ATOM ', lpb, pb(1:5), 0, 0, 1
  write(2, '(a,5f10.5)') 'SIGM     ', spb(1:5)
  write(7, '(1x,a,2x,5(3f8.5,1x))') lpb, (pb(k), dpb(k), spb(k), k = 1, 5)
  ! s3 of B = 1300: I4 in place of I3
  write(8, '(1x,a,1x,3(f8.5,a,i4,a),f6.3,a,i4,a,f6.3,a,i3,a,i4)') lpb, &
       (pb(k), '(', int(spb(k) * 100000.0), ') ', k = 1, 3), (pb(k), '(', int(spb(k) * 1000.0), ') ', k = 4, 5), 4
  write(2, '(a,a,5f10.5,2i3,i5)') 'ATOM ', lo1, o1(1:5), 0, 0, 2
  write(2, '(a,5f10.5)') 'SIGM     ', so1(1:5)
  ! sB = 12.5: F9.5 in place of F8.5
  write(7, '(1x,a,2x,3(3f8.5,1x),2f8.5,f9.5,1x,3f8.5,1x)') lo1, (o1(k), do1(k), so1(k), k = 1, 5)
  ! s3 of B = 12500: I5 in place of I3
  write(8, '(1x,a,1x,3(f8.5,a,i4,a),f6.3,a,i5,a,f6.3,a,i3,a,i4)') lo1, &
       (o1(k), '(', int(so1(k) * 100000.0), ') ', k = 1, 3), (o1(k), '(', int(so1(k) * 1000.0), ') ', k = 4, 5), 8

  ! Betas
  write(7, '(a)') ''
  write(7, '(a)') ' Atom         B11      DB11      SB11       B22      DB22      SB22       B33      DB33      SB33'
  write(7, '(a)') '              B12      DB12      SB12       B13      DB13      SB13       B23      DB23      SB23'
  write(8, '(a)') ''
  write(8, '(a)') ' =>   Anisotropic Betas*1E04'
  write(8, '(a)') ''
  write(8, '(a)') ' Name        B11     B22     B33     B12     B13     B23  '
  write(8, '(a)') '            sB11    sB22    sB33    sB12    sB13    sB23  '
  write(8, '(a)') ''
  write(7, '(1x,a,9f10.6,/,7x,9f10.6)') lpb, (pb(k), dpb(k), spb(k), k = 13, 18)
  write(8, '(1x,a,1x,6f8.1)') lpb, (pb(k) * 10000.0, k = 13, 18)
  write(8, '(8x,6f8.1)') (spb(k) * 10000.0, k = 13, 18)
  write(7, '(1x,a,9f10.6,/,7x,9f10.6)') lo1, (o1(k), do1(k), so1(k), k = 13, 18)
  write(8, '(1x,a,1x,6f8.1)') lo1, (o1(k) * 10000.0, k = 13, 18)
  write(8, '(8x,6f8.1)') (so1(k) * 10000.0, k = 13, 18)

  ! Linear restraint SUMOCC: 1 x p1 + 2 x p3 - 1 x p6, obs 1.0, sigma 0.01, calc 0.95
  write(7, '(/,/,a,/)') ' ==> GENERAL LINEAR RESTRAINTS:   Val-obs  Val-calc   diff/sigm'
  write(7, '(a,a,a,2f10.5,f12.5)') '    Indentifier: ', 'SUMOCC  ', '      ', 1.0, 0.95, (1.0 - 0.95) / 0.01
  write(eq, '(a,i2,a,3(f10.5,a,f10.5,a))') '    - Equation#', 1, ' -> ', &
       1.0, '*', valx(1) - dvx(1), '+', 2.0, '*', valx(3) - dvx(3), '+', -1.0, '*', valx(6) - dvx(6), '+'
  k = len_trim(eq)
  write(eq(k:), '(2(a,f10.5))') ' = ', 0.95, '        Obs:', 1.0
  write(7, '(a)') trim(eq)
  write(7, '(/,a,/,a,i3,a,e12.3,4x,a,f12.5,/,a,e12.3,/,a,e12.3)') ' => Sum Restraints(linear):', &
       '         Sum{W(Vobs-Vcal)**2}/', 1, ' =', lr / 1.0 / chi2, ' LR/S2 =', lr / s2, &
       '    LR= Chi2*Sum{W(Vobs-Vcal)**2} =', lr, '    S2=      Sum{w(yobs-ycal)**2} =', s2
  write(8, '(/,a,/,a,i3,a,e12.3,4x,a,f12.5,/,a,e12.3,/,a,e12.3)') ' => Sum Restraints(linear):', &
       '         Sum{W(Vobs-Vcal)**2}/', 1, ' =', lr / 1.0 / chi2, ' LR/S2 =', lr / s2, &
       '    LR= Chi2*Sum{W(Vobs-Vcal)**2} =', lr, '    S2=      Sum{w(yobs-ycal)**2} =', s2

  ! Out-of-limits report (last cycle: summary first for each line), then the Chi2 lines
  write(7, '(/,a,/)') ' => WARNING!! the following parameters have gone out of limits!'
  write(8, '(/,a,/)') ' => WARNING!! the following parameters have gone out of limits!'
  write(8, '(a,i3,a,f10.4)') '  -> Parameter no.: ', 5, ' Fixed to: ', 0.61
  write(7, '(a,i3,a,f10.4)') '  -> Parameter no.: ', 5, ' Fixed to: ', 0.61
  write(7, '(a)') ' '
  write(8, '(a)') ' '
  write(7, '(/,a,e10.3)') ' => Global user-weigthed Chi2 (Bragg contrib.): ', chi2
  write(8, '(/,a,e10.3)') ' => Global user-weigthed Chi2 (Bragg contrib.): ', chi2

  close(7); close(8); close(2)
end program cycle_results_listing
