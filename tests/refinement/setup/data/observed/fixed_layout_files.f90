! Data files of the fixed-layout, monitor, counting-time and dated multi-block observed-pattern
! formats, written with the formats' own edit descriptors, and the listing blocks a reader must
! write for them (the same descriptors), for the readers' tests.
! Regenerate in this directory:
!   gfortran fixed_layout_files.f90 -o /tmp/fixed_layout_files && /tmp/fixed_layout_files
program fixed_layout_files
  implicit none
  integer :: u, i, k, npts
  real :: y(400), g(10), s
  real(8) :: c, m, t, m0, b, bigm, r, d, nn, f, v, ai
  character(len=80) :: date, title, text1, text2
  character(len=72) :: title72, text72
  character(len=56) :: title56

  ! INSTR 2: 400-point scan, start angle 5.0 (Thmin 10.0); counts up to 2152, beyond what a
  ! seven-column F7.3 field could hold
  do i = 1, 400
    y(i) = 100.0 + real(mod(7 * i, 53)) + 1000.0 * real(mod(i, 3))
  end do
  date = ' 12-MAR-86 Test diffractometer'
  title = 'Standard sample, 400 points'
  text1 = 'Wavelength 1.5940 A'
  text2 = 'Monochromator Ge 335'
  open(newunit=u, file='instr2.dat', status='replace')
  write(u,'(a)') trim(date)
  write(u,'(a)') trim(title)
  write(u,'(2i8)') 1234, 5678
  write(u,'(a)') trim(text1)
  write(u,'(a)') trim(text2)
  ! each line: the angle theta of its first point, then its ten counts
  do k = 1, 40
    write(u,'(f7.3,10f6.0)') 5.0 + real(k - 1), (y(i), i = 10 * (k - 1) + 1, 10 * k)
  end do
  close(u)
  open(newunit=u, file='instr2.out', status='replace')
  write(u,'(a)') '  -> Parameters from *.dat file:'
  write(u,'(/,a,a80)') '=> Date of experiment: ', date
  write(u,'(a,i7,a,a,/,a,a,/,a,a,a,i5)') ' => Numor: ', 5678, ' Title of experiment: ', title, &
    '           ', text1, '           ', text2, 'IO: ', 1234
  close(u)
  open(newunit=u, file='instr2.sum', status='replace')
  write(u,'(a,i6,f8.2)') ' -> Numor & Tsample: ', 5678, 5678.0
  close(u)

  ! INSTR 3: NPTS 94 (nine lines of pairs, points 91-94 given by none)
  g = (/ 10.0, 1.5, 2.5, 3.5, 4.5, 5.5, 0.1, 8.25, 9.75, 4.2 /)
  open(newunit=u, file='instr3.dat', status='replace')
  write(u,'(i5)') 2
  write(u,'(1x,a18,a10,a)') 'scan of 2 theta   ', 'counts    ', 'Test sample at 4.2 K'
  write(u,'(2i8)') 3, 4711
  write(u,'(f13.0,f9.0,1x,10(f8.3,1x))') 100000.0, 2500.0, g
  write(u,'(i4,a)') 94, ' points of the scan'
  do k = 1, 9
    write(u,'(10(i2,f8.0))') (mod(i, 3), 50.0 + real(i), i = 10 * (k - 1) + 1, 10 * k)
  end do
  write(u,'(i10)') 3
  close(u)
  open(newunit=u, file='instr3.out', status='replace')
  write(u,'(a)') '  -> Parameters from *.dat file:'
  write(u,'(a,i5)') '     Nset:', 2
  title72 = 'Test sample at 4.2 K'
  text72 = ' points of the scan'
  write(u,'(a18,1x,a10,1x,a72)') 'scan of 2 theta   ', 'counts    ', title72
  write(u,'(3i8)') 3, 4711
  write(u,'(f13.0,f9.0,1x,10(f8.3,1x))') 100000.0, 2500.0, g
  write(u,'(i4,1x,a)') 94, text72
  write(u,'(a,i6,f8.4)') ' -> Numor & Tsample: ', 4711, 4.2
  write(u,'(a,i5,/)') ' => Number of data lines: ', 9
  close(u)
  open(newunit=u, file='instr3.rpa', status='replace')
  write(u,'(a,i8,i4,f12.2,7f8.3,a)') 'DATT ', 4711, 1, 4.2, g(8), g(9), g(2), g(3), g(4), g(5), g(6), &
    text72
  close(u)

  ! INSTR 6: step 0.05, Thmin 10.0, monitors 20000 and 10000; the fifth line starts with -1000
  open(newunit=u, file='instr6.dat', status='replace')
  write(u,'(a)') 'Test pattern with monitors TSAMP 4.5'
  write(u,'(16x,f8.3)') 0.05
  write(u,'(f8.3)') 10.0
  write(u,'(2f8.0)') 20000.0, 10000.0
  do k = 1, 4
    write(u,'(10(i2,f6.0))') (mod(i, 4), 200.0 + real(i), i = 10 * (k - 1) + 1, 10 * k)
  end do
  write(u,'(10(i2,f6.0))') (0, -1000.0, i = 1, 10)
  close(u)
  open(newunit=u, file='instr6.out', status='replace')
  write(u,'(a,/)') ' -> Heading of input data:'
  write(u,'(a,a,/)') '   ->   Title: ', 'Test pattern with monitors TSAMP 4.5'
  write(u,'(a,f6.3)') '   ->    Step: ', 0.05
  write(u,'(a,f8.3)') '   ->   Thmin: ', 10.0
  write(u,'(a,2f8.0)') '   -> Monitors: ', 20000.0, 10000.0
  close(u)

  ! INSTR 7: 12 triplets, standard deviations 10
  open(newunit=u, file='instr7.dat', status='replace')
  write(u,'(i5,1x,f5.0,1x,a72)') 12, 300.0, 'Triplet test pattern'
  write(u,'(5(f7.2,1x,f8.1,1x,f5.1))') (20.0 + 0.1 * real(i - 1), 500.0 + 10.0 * real(i), 10.0, i = 1, 12)
  close(u)

  ! INSTR 5 with standard deviations: point 3 has intensity 0, point 4 standard deviation 0
  open(newunit=u, file='instr5.dat', status='replace')
  write(u,'(a)') 'First title line of the monitor file'
  write(u,'(a)') 'Second title line'
  write(u,'(a)') 'Third title line'
  write(u,'(a)') '   ! a comment line'
  write(u,'(a)') '! a second comment line'
  write(u,'(a)') '  12  295.5  290.0  1  100000.  50000.'
  write(u,'(a)') '  10.0  0.1  11.1'
  write(u,'(6f10.1)') (300.0 + 5.0 * real(i), i = 1, 2), 0.0, (300.0 + 5.0 * real(i), i = 4, 12)
  write(u,'(6f10.2)') (2.0 * real(i), i = 1, 3), 0.0, (2.0 * real(i), i = 5, 12)
  close(u)
  open(newunit=u, file='instr5.out', status='replace')
  write(u,'(a,/)') ' -> Heading of input data:'
  write(u,'(a,a)') '   -> ', 'First title line of the monitor file'
  write(u,'(a,a)') '   -> ', 'Second title line'
  write(u,'(a,a)') '   -> ', 'Third title line'
  write(u,'(a,a)') '   -> ', '! a comment line'
  write(u,'(a,a)') '   -> ', '! a second comment line'
  write(u,'(a,i5,a,2f8.2)') '   -> NPTS: ', 12, ' Temperature (Sample & Regul): ', 295.5, 290.0
  write(u,'(a,3f12.5,2f12.1)') '   -> THMIN,STEP,THMAX,MONITs: ', 10.0, 0.1, 11.1, 100000.0, 50000.0
  write(u,'(a,/)') '   -> Standard deviations of Yi read from file '
  close(u)

  ! INSTR 11: seven points, times 1 to 7
  open(newunit=u, file='instr11.dat', status='replace')
  write(u,'(a)') 'Variable counting time TSAMP 10.5'
  write(u,'(a)') 'second title'
  write(u,'(a)') 'third title'
  write(u,'(a)') 'fourth title'
  write(u,'(a)') '   10.0   0.5   13.0'
  write(u,'(5(f6.0,f10.0))') (real(i), 10.0 * real(i * i), i = 1, 7)
  close(u)
  open(newunit=u, file='instr11.out', status='replace')
  write(u,'(a,/)') ' -> Heading of input data:'
  write(u,'(a,a)') '   -> ', 'Variable counting time TSAMP 10.5'
  write(u,'(a,a)') '   -> ', 'second title'
  write(u,'(a,a)') '   -> ', 'third title'
  write(u,'(a,a)') '   -> ', 'fourth title'
  write(u,'(a,3f10.4,i8)') '   -> THMIN,STEP,THMAX, NPTS: ', 10.0, 0.5, 13.0, 7
  write(u,'(a,a,f10.4)') ' => Variable time data collection,', ' Normalizing Time: ', 4.0
  close(u)

  ! INSTR -4, OCT85: two blocks 10.0-10.5 and 10.5-11.0 (step 0.1), the second taking 2n-1 lines
  bigm = 10000.0d0
  open(newunit=u, file='instr_m4_oct85.dat', status='replace')
  open(newunit=k, file='instr_m4_oct85.expected', status='replace')
  write(k,'(a)') '# point abscissa intensity variance (double precision, from the correction formulas)'
  title56 = 'Dated multi-block test, two blocks'
  write(u,'(a5,a56)') 'OCT85', title56
  write(u,'(i8,f8.0,f10.0)') 2, 10000.0, 0.0
  write(u,'(6f8.2)') 10.0, 0.1, 10.5, 10.0, 100.0, 2.0
  npts = 0
  t = 10.0d0; m0 = 100.0d0; b = 2.0d0
  do i = 1, 6
    c = 1000.0d0 + 50.0d0 * i; m = 10100.0d0 + 10.0d0 * i
    write(u,'(24x,f7.0,1x,f7.0)') real(c), real(m)
    npts = npts + 1
    call correct(k, npts, 10.0d0 + 0.1d0 * (npts - 1))
  end do
  write(u,'(6f8.2)') 10.5, 0.1, 11.0, 10.0, 100.0, 2.0
  do i = 1, 6
    ! the lines of the read that serves nothing
    write(u,'(24x,f7.0,1x,f7.0)') 99999.0, 1.0
  end do
  do i = 1, 5
    c = 2000.0d0 - 30.0d0 * i; m = 10050.0d0 + 20.0d0 * i
    write(u,'(24x,f7.0,1x,f7.0)') real(c), real(m)
    npts = npts + 1
    call correct(k, npts, 10.0d0 + 0.1d0 * (npts - 1))
  end do
  close(u)
  close(k)
  open(newunit=u, file='instr_m4.out', status='replace')
  title56 = 'Dated multi-block test, two blocks'
  write(u,'(a56)') title56
  close(u)

  ! INSTR -4, AUG86: one block, the monitor first; point 3 gives an intensity below 0.01
  open(newunit=u, file='instr_m4_aug86.dat', status='replace')
  open(newunit=k, file='instr_m4_aug86.expected', status='replace')
  write(k,'(a)') '# point abscissa intensity variance (double precision, from the correction formulas)'
  title56 = 'Dated multi-block test, monitor first'
  write(u,'(a5,a56)') 'AUG86', title56
  write(u,'(i8,f8.0,f10.0)') 1, 10000.0, 0.0
  write(u,'(6f8.2)') 20.0, 0.2, 20.8, 10.0, 100.0, 0.0
  npts = 0
  t = 10.0d0; m0 = 100.0d0; b = 0.0d0
  do i = 1, 5
    m = 10100.0d0 + 100.0d0 * i; c = 1000.0d0 * i
    if (i == 3) c = 0.0d0
    write(u,'(51x,f10.0,1x,f10.0)') real(m), real(c)
    npts = npts + 1
    call correct(k, npts, 20.0d0 + 0.2d0 * (npts - 1))
  end do
  close(u)
  close(k)

contains

  subroutine correct(unit, point, x)
    integer, intent(in) :: unit, point
    real(8), intent(in) :: x
    real(8), parameter :: tau = 2.4621d-6
    r = c / t
    d = 1.0d0 - tau * r
    nn = m - m0
    f = d * t * nn / bigm
    v = c / (f * f)
    ai = bigm * (r / d - b) / nn
    if (abs(ai) < 0.01d0) ai = 1.0d0
    write(unit,'(i4,f10.4,2es22.12)') point, x, ai, v
  end subroutine correct

end program fixed_layout_files
