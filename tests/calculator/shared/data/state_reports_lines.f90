! Expected log lines of the radiation reports, written with the reports' own formats and
! single-precision arithmetic; each line as the console writes it (two blanks of indentation,
! a blank line as three blanks).
!   state_reports_wave_unknown_beam.txt   lambda 1.5406, no beam given
!   state_reports_wave_neutrons.txt       lambda 2.4, neutron beam
!   state_reports_wave_xrays.txt          lambda 0.71073, X-ray (or electron) beam
!   state_reports_xrays_table.txt         the anticathode table at its start-up values
!   state_reports_qvec.txt                Qvec (0.5, -0.25, 1/3), then (-123, 0, 99.999)
!   state_reports_zunit.txt               Z = 4, then Z = 120
! gfortran state_reports_lines.f90 -o lines && ./lines
program state_reports_lines
  implicit none
  real :: ka(3, 7)
  character(len=2) :: lab(7)
  integer :: i
  character(len=512) :: buf

  open(7, file='state_reports_wave_unknown_beam.txt', status='replace')
  call wave(7, 1.5406, 0)
  close(7)
  open(7, file='state_reports_wave_neutrons.txt', status='replace')
  call wave(7, 2.4, 1)
  close(7)
  open(7, file='state_reports_wave_xrays.txt', status='replace')
  call wave(7, 0.71073, 2)
  close(7)

  lab = (/ 'Ag', 'Mo', 'Cu', 'Ni', 'Co', 'Fe', 'Cr' /)
  ka(:, 1) = (/ 0.55942, 0.5638, 0.4971 /)
  ka(:, 2) = (/ 0.70932, 0.71361, 0.6323 /)
  ka(:, 3) = (/ 1.5406, 1.5444, 1.3922 /)
  ka(:, 4) = (/ 1.65794, 1.66178, 1.50016 /)
  ka(:, 5) = (/ 1.789, 1.79289, 1.62082 /)
  ka(:, 6) = (/ 1.93608, 1.94002, 1.75664 /)
  ka(:, 7) = (/ 2.28975, 2.29365, 2.08491 /)
  open(7, file='state_reports_xrays_table.txt', status='replace')
  call info(7, '')
  call info(7, '  >> Main Xrays wavelength (A):')
  call info(7, '')
  call info(7, '             Ka1         Ka2        <Ka>       <Kb1>')
  call info(7, '')
  do i = 1, 7
    write(buf, '(2X,A2,4(2X,F10.5))') lab(i), ka(1, i), ka(2, i), (2. * ka(1, i) + ka(2, i)) / 3., ka(3, i)
    call info(7, buf)
  end do
  call info(7, '')
  close(7)

  open(7, file='state_reports_qvec.txt', status='replace')
  call info(7, '')
  write(buf, '(A,3F6.2)') '  > Modulation wave vector Qvec = ', 0.5, -0.25, 1. / 3.
  call info(7, buf)
  call info(7, '')
  call info(7, '')
  write(buf, '(A,3F6.2)') '  > Modulation wave vector Qvec = ', -123., 0., 99.999
  call info(7, buf)
  call info(7, '')
  close(7)

  open(7, file='state_reports_zunit.txt', status='replace')
  call info(7, '')
  write(buf, '(A,F3.0)') '  > Z unit number of molecular unit) = ', real(4)
  call info(7, buf)
  call info(7, '')
  call info(7, '')
  write(buf, '(A,F3.0)') '  > Z unit number of molecular unit) = ', real(120)
  call info(7, buf)
  call info(7, '')
  close(7)

contains

  subroutine info(u, text)
    integer, intent(in) :: u
    character(len=*), intent(in) :: text
    if (len_trim(text) == 0) then
      write(u, '(a)') '   '
    else
      write(u, '(a)') '  ' // trim(text)
    end if
  end subroutine info

  ! beam: 0 not given, 1 neutrons, 2 any other beam
  subroutine wave(u, lambda, beam)
    integer, intent(in) :: u, beam
    real, intent(in) :: lambda
    real :: ki, v, e, t, x
    character(len=512) :: b
    ki = 6.2831855 / lambda
    v = 3.956 / lambda
    e = (9.045 / lambda)**2
    t = (30.81 / lambda)**2
    x = 12.398 / lambda
    call info(u, '')
    write(b, '(A,F10.5)') '  > WAVELENGTH (A):', lambda
    call info(u, b)
    if (beam == 0) then
      write(b, '(10X,A,F10.5,A)') '. wave vector         [2pi/lambda]        : ', ki, ' A-1'
      call info(u, b)
      write(b, '(10X,A,F10.5,A)') '. neutron velocity    [3.956/lambda]      : ', v, ' Km/s'
      call info(u, b)
      write(b, '(10X,A,F10.5,A)') '. neutron energy      [(9.045/lambda)**2] : ', e, ' meV'
      call info(u, b)
      write(b, '(10X,A,F10.5,A)') '. neutron temperature [(30.81/lambda)**2] : ', t, ' K'
      call info(u, b)
      write(b, '(10X,A,F10.5,A)') '. X-rays energy       [12.398/lambda]     : ', x, ' KeV'
      call info(u, b)
    else if (beam == 1) then
      write(b, '(10X,A,F10.5,A)') '. neutron velocity    [3.956/lambda]      : ', v, ' Km/s'
      call info(u, b)
      write(b, '(10X,A,F10.5,A)') '. neutron energy      [(9.045/lambda)**2] : ', e, ' meV'
      call info(u, b)
      write(b, '(10X,A,F10.5,A)') '. neutron temperature [(30.81/lambda)**2] : ', t, ' K'
      call info(u, b)
      write(b, '(10X,A,F10.5,A)') '. neutron wave vector [2pi/lambda]        : ', ki, ' A-1'
      call info(u, b)
    else
      write(b, '(10X,A,F10.5,A)') '. X-rays energy      [12.398/lambda]      : ', x, ' KeV'
      call info(u, b)
      write(b, '(10X,A,F10.5,A)') '. X-rays wave vector [2pi/lambda]         : ', ki, ' A-1'
      call info(u, b)
    end if
    call info(u, '')
  end subroutine wave

end program state_reports_lines
